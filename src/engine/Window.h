#pragma once
#include <functional>
#include <string>

#include "engine/Engine.h"

struct SDL_Window;
struct SDL_Renderer;

namespace engine {

// The game's window and SDL renderer, and the platform events that feed Input.
// Created only for windowed or screenshot runs; headless runs have none.
class Window : public Module {
public:
    explicit Window(Engine& engine) : engine_(engine) {}
    ~Window() override;

    // Opens a window of that size; with no display, SDL's offscreen driver stands in.
    bool Open(const std::string& title, int width, int height, bool visible);
    bool open() const { return renderer_ != nullptr; }
    SDL_Renderer* renderer() const { return renderer_; }
    int width() const { return width_; }
    int height() const { return height_; }
    bool presentWaits() const { return presentWaits_; }  // vsync: Present() waits for the screen

    void PlatformEvents() override;  // keys, mouse and touch into Input; close quits
    void Render() override;          // starts a frame; the drawing modules follow
    // The frame is cleared once, by the first drawing module that needs it, unless one paints every
    // pixel first: a software GPU pays for a clear nearly what it pays for a copy.
    void Clear();
    void WillCoverFrame();  // the caller paints every pixel next: no clear needed
    void Present();         // shows the frame (called after the engine step)
    // Still frames: a phone's compositor keeps the last frame shown, so a frame that would show the
    // same pixels need not be drawn or presented. Off unless asked for (tests and benchmarks read
    // back every frame they step); the game turns it on for windowed play.
    void SetSkipsStillFrames(bool on) { skipsStillFrames_ = on; }
    bool skipsStillFrames() const { return skipsStillFrames_; }
    // Called by whatever finishes the frame when it shows what the screen shows already; `draw` puts
    // it on the screen all the same (for a screenshot). Nothing may draw to the screen after it.
    void FrameUnchanged(std::function<void()> draw);
    bool frameSkipped() const { return skipped_; }  // the last Present() showed nothing new
    bool SaveScreenshot(const std::string& path);   // the last drawn frame as PNG

    // True when there is a display to open a real window on.
    static bool DisplayAvailable();

private:
    void Close();
    void SendToBackground(bool background);  // minimised (true) or restored

    Engine& engine_;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    int width_ = 0;
    int height_ = 0;
    bool presentWaits_ = false;
    bool frameReady_ = true;  // cleared or about to be covered
    bool skipsStillFrames_ = false;
    std::function<void()> drawUnchanged_;  // set while this frame is unchanged
    bool skipped_ = false;
};

}  // namespace engine
