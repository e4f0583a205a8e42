#pragma once

namespace engine {

// The frame time of headless runs and tests, so that they step the same game time on every machine.
inline constexpr float kHeadlessFrameTime = 1.0f / 60.0f;

// Frame time and the time scale. One per engine; pause lives here and nowhere else.
class Time {
public:
    float deltaTime() const { return scaledDelta_; }    // game time of the last frame (0 while paused)
    float unscaledDeltaTime() const { return delta_; }  // wall duration of the last frame
    double time() const { return time_; }               // game time since start
    double unscaledTime() const { return unscaled_; }   // wall time since start
    long frameCount() const { return frames_; }

    float timeScale() const { return scale_; }
    void SetTimeScale(float scale) { scale_ = scale < 0.0f ? 0.0f : scale; }

    int targetFrameRate() const { return targetFrameRate_; }
    void SetTargetFrameRate(int fps) { targetFrameRate_ = fps; }
    bool neverSleep() const { return neverSleep_; }
    void SetNeverSleep(bool on) { neverSleep_ = on; }

    // Called by the engine once per frame, before anything else runs. While the application is
    // paused game time stands still whatever the time scale; wall time goes on.
    void BeginFrame(float unscaledDelta, bool applicationPaused = false) {
        delta_ = unscaledDelta;
        scaledDelta_ = applicationPaused ? 0.0f : delta_ * scale_;
        time_ += scaledDelta_;
        unscaled_ += delta_;
        ++frames_;
    }

private:
    float delta_ = 0.0f;
    float scaledDelta_ = 0.0f;
    float scale_ = 1.0f;
    double time_ = 0.0;
    double unscaled_ = 0.0;
    long frames_ = 0;
    int targetFrameRate_ = 60;
    bool neverSleep_ = false;
};

}  // namespace engine
