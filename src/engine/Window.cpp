/*
 * Opens an SDL window with its renderer, turns platform events into engine input, and frames the
 * drawing of other modules. Each frame starts in Render(), which resets the frame state; drawing
 * modules then call Clear(), WillCoverFrame() or FrameUnchanged(), and Present() shows or skips
 * the result. frameReady_ and drawUnchanged_ carry that choice from one call to the next. The
 * pixel size in width_ and height_ is refreshed at open, on resize and at each Render(), and also
 * scales touch positions and sizes screenshots. Without a renderer the event, frame and screenshot
 * calls return early.
 */
#include "engine/Window.h"

#include <SDL.h>
#include <SDL_image.h>
#include <dlfcn.h>
#include <link.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "engine/Log.h"
#include "engine/ui/Ui.h"

namespace engine {

namespace {
// Sanitizer builds only: every library loaded so far (the video driver's among them) stays mapped until
// exit. Unloaded at shutdown, a driver takes the only pointers to what it allocated with it, and
// LeakSanitizer reports all of that as leaks of an unknown module that no suppression can name.
void PinLoadedLibraries() {
#if defined(__SANITIZE_ADDRESS__)
    std::vector<std::string> names;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* out) {
            // The main program is listed with an empty name and needs no pinning. Names are copied
            // into strings because they are used after the walk has ended.
            if (info->dlpi_name != nullptr && *info->dlpi_name != '\0')
                static_cast<std::vector<std::string>*>(out)->push_back(info->dlpi_name);
            // Any other value would end the walk at this library.
            return 0;
        },
        &names);
    // Outside the walk, which holds the loader's lock. The handles are never closed.
    for (const std::string& name : names) dlopen(name.c_str(), RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
#endif
}

// Goes by key code, so W, A, S and D follow the letters of the active keyboard layout, not the
// places of the keys. *key is written only when the result is true.
bool ToKey(SDL_Keycode code, Key* key) {
    switch (code) {
        case SDLK_LEFT:
            *key = Key::Left;
            return true;
        case SDLK_RIGHT:
            *key = Key::Right;
            return true;
        case SDLK_UP:
            *key = Key::Up;
            return true;
        case SDLK_DOWN:
            *key = Key::Down;
            return true;
        case SDLK_w:
            *key = Key::W;
            return true;
        case SDLK_a:
            *key = Key::A;
            return true;
        case SDLK_s:
            *key = Key::S;
            return true;
        case SDLK_d:
            *key = Key::D;
            return true;
        case SDLK_SPACE:
            *key = Key::Space;
            return true;
        case SDLK_ESCAPE:
            *key = Key::Escape;
            return true;
        // The back button of a phone acts as Escape, so game code handles both in one place.
        case SDLK_AC_BACK:
            *key = Key::Escape;
            return true;
        case SDLK_RETURN:
            *key = Key::Enter;
            return true;
        default:
            return false;
    }
}

// The mouse is pointer 0; fingers get ids of their own that never clash with it.
constexpr long kMousePointer = 0;
// Finger 0 becomes pointer 1000, so the first finger is not taken for the mouse.
long FingerPointer(SDL_FingerID id) { return static_cast<long>(id) + 1000; }
}  // namespace

Window::~Window() { Close(); }

// An offscreen or dummy driver named in the environment wins over a display that is present. For
// the display variables only their presence counts, not their content.
bool Window::DisplayAvailable() {
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    if (driver && (std::string(driver) == "offscreen" || std::string(driver) == "dummy")) return false;
    return std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY");
}

bool Window::Open(const std::string& title, int width, int height, bool visible) {
    // Has to come before SDL starts video, which is when it picks the driver. A driver already
    // named in the environment is left as it is.
    if (!DisplayAvailable() && !std::getenv("SDL_VIDEODRIVER")) SDL_setenv("SDL_VIDEODRIVER", "offscreen", 1);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        Log::Error(std::string("Cannot start SDL video: ") + SDL_GetError());
        return false;
    }
    Uint32 flags = SDL_WINDOW_RESIZABLE | (visible ? SDL_WINDOW_SHOWN : SDL_WINDOW_HIDDEN);
#ifdef __EMSCRIPTEN__
    flags |= SDL_WINDOW_ALLOW_HIGHDPI;  // the page's canvas at the device's pixel ratio
#endif
    window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, flags);
    if (!window_) {
        Log::Error(std::string("Cannot open a window: ") + SDL_GetError());
        return false;
    }
    // Vsync paces the frames where the screen refreshes at the rate the game aims for; elsewhere
    // (another refresh rate, no vsync on offer) the frame loop sleeps.
    SDL_DisplayMode mode{};
    // With a target of 60, a 60 Hz screen asks for vsync, while a 144 Hz screen does not, as
    // presenting would then run at 144. Hidden windows never ask for it.
    const bool wantVsync = visible && SDL_GetWindowDisplayMode(window_, &mode) == 0 &&
                           mode.refresh_rate == engine_.time().targetFrameRate();
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | (wantVsync ? SDL_RENDERER_PRESENTVSYNC : 0));
    // Where no accelerated renderer can be made, the software one keeps the game running, without
    // asking for vsync.
    if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer_) {
        Log::Error(std::string("Cannot create a renderer: ") + SDL_GetError());
        // Destroys the window made above, so a failed open leaves both pointers null.
        Close();
        return false;
    }
    // Must follow the renderer's creation, which may load driver libraries of its own.
    PinLoadedLibraries();
    SDL_RendererInfo info{};
    // Asks the renderer what it really got: a vsync request can be turned down, and then Present()
    // does not wait.
    presentWaits_ = SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    // Takes the size in pixels from the renderer, since on a high-density screen it differs from
    // the window size asked for.
    SDL_GetRendererOutputSize(renderer_, &width_, &height_);
    engine_.module<Ui>().SetScreenSize(width_, height_);
    return true;
}

// The renderer goes before the window it draws to. Null pointers make a second call harmless, such
// as the destructor's after a failed Open().
void Window::Close() {
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    renderer_ = nullptr;
    window_ = nullptr;
}

void Window::PlatformEvents() {
    if (!window_) return;
    Input& input = engine_.input();
    SDL_Event e;
    // Empties the whole queue, so all input that has arrived by now is in place when this returns.
    while (SDL_PollEvent(&e)) {
        Key key{};
        switch (e.type) {
            case SDL_QUIT:
                engine_.Quit();
                break;
            case SDL_KEYDOWN:
                // A held key sends repeats; dropping them makes one press out of one hold.
                if (!e.key.repeat && ToKey(e.key.keysym.sym, &key)) input.PressKey(key);
                break;
            case SDL_KEYUP:
                if (ToKey(e.key.keysym.sym, &key)) input.ReleaseKey(key);
                break;
            case SDL_MOUSEBUTTONDOWN:
                // SDL also reports touches as mouse events. Without this check one finger would
                // arrive twice, as the mouse and as itself.
                if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
                    input.PointerDown(kMousePointer, {float(e.button.x), float(e.button.y)});
                break;
            case SDL_MOUSEMOTION:
                if (e.motion.which != SDL_TOUCH_MOUSEID)
                    input.PointerMove(kMousePointer, {float(e.motion.x), float(e.motion.y)});
                break;
            case SDL_MOUSEBUTTONUP:
                if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
                    input.PointerUp(kMousePointer, {float(e.button.x), float(e.button.y)});
                break;
            case SDL_FINGERDOWN:
                // SDL gives touch positions as fractions of the window: 0.5 across a width of 1080
                // becomes 540.
                input.PointerDown(FingerPointer(e.tfinger.fingerId), {e.tfinger.x * width_, e.tfinger.y * height_});
                break;
            case SDL_FINGERMOTION:
                input.PointerMove(FingerPointer(e.tfinger.fingerId), {e.tfinger.x * width_, e.tfinger.y * height_});
                break;
            case SDL_FINGERUP:
                input.PointerUp(FingerPointer(e.tfinger.fingerId), {e.tfinger.x * width_, e.tfinger.y * height_});
                break;
            case SDL_WINDOWEVENT:
                // Sent for every size change, whether the user or the program caused it.
                if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                    SDL_GetRendererOutputSize(renderer_, &width_, &height_);
                    engine_.module<Ui>().SetScreenSize(width_, height_);
                }
                if (e.window.event == SDL_WINDOWEVENT_MINIMIZED) SendToBackground(true);
                // Maximizing a minimised window brings it back too, so both events end the
                // background state.
                if (e.window.event == SDL_WINDOWEVENT_RESTORED || e.window.event == SDL_WINDOWEVENT_MAXIMIZED)
                    SendToBackground(false);
                break;
            case SDL_APP_DIDENTERBACKGROUND:
                SendToBackground(true);
                break;
            case SDL_APP_DIDENTERFOREGROUND:
                SendToBackground(false);
                break;
            default:
                break;
        }
    }
}

void Window::SendToBackground(bool background) {
    // A minimised window is an app in the background: paused, and its listeners told.
    engine_.HoldPause("background", background);
    // Comes after the pause hold, so listeners hear of the change once HoldPause has been called
    // with the new state.
    engine_.lifecycle().Change(background ? AppState::Background : AppState::Foreground);
}

void Window::Render() {
    if (!renderer_) return;
    // The phone's never-sleep setting: keep the screen saver away while it is on.
    if (engine_.time().neverSleep() == bool(SDL_IsScreenSaverEnabled())) {
        // Reached only when the two disagree: never-sleep is on with the saver still enabled, or
        // off with it disabled. In a steady state SDL is not called again.
        if (engine_.time().neverSleep())
            SDL_DisableScreenSaver();
        else
            SDL_EnableScreenSaver();
    }
    SDL_GetRendererOutputSize(renderer_, &width_, &height_);
    frameReady_ = false;
    // Forgets the last frame's callback: a frame counts as unchanged only if FrameUnchanged() is
    // called again during it.
    drawUnchanged_ = nullptr;
}

void Window::FrameUnchanged(std::function<void()> draw) {
    drawUnchanged_ = std::move(draw);
    // Keeps a later Clear() from touching the buffer.
    frameReady_ = true;
}

void Window::Clear() {
    // Only the first call in a frame clears; a later one would wipe what has been drawn since.
    if (!renderer_ || frameReady_) return;
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    frameReady_ = true;
}

void Window::WillCoverFrame() { frameReady_ = true; }

void Window::Present() {
    // Worked out anew on each call, so frameSkipped() speaks of the latest one; without a renderer
    // it is false.
    skipped_ = renderer_ && drawUnchanged_;
    if (!renderer_ || skipped_) return;
    Clear();  // nothing drew: show black rather than whatever the buffer held
    SDL_RenderPresent(renderer_);
}

bool Window::SaveScreenshot(const std::string& path) {
    if (!renderer_) return false;
    // The callback is taken out before it runs, so it draws once at most. If this happens before
    // Present(), the frame no longer counts as skipped and is presented.
    if (drawUnchanged_) std::exchange(drawUnchanged_, nullptr)();  // the buffer holds no frame of its own
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width_, height_, 32, SDL_PIXELFORMAT_RGBA32);
    if (!surface) return false;
    bool ok = SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, surface->pixels, surface->pitch) == 0;
    if (ok) ok = IMG_SavePNG(surface, path.c_str()) == 0;
    if (!ok) Log::Error("Cannot save the screenshot '" + path + "': " + SDL_GetError());
    // Reached whether reading and saving worked or not, so the surface is freed either way.
    SDL_FreeSurface(surface);
    return ok;
}

}  // namespace engine
