#pragma once
#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/ProgressStore.h"
#include "services/DeviceClock.h"

namespace playtest {

// What a session starts from: enough for a replay to begin where the recording began.
struct SessionStart {
    uint64_t seed = 0;
    services::LocalSeconds clock = 0;  // the device clock at the first frame
    int width = 1920, height = 1080;   // the screen the touches were made on
    std::string scene;
    std::string ads;
    std::string adsPolicy;  // the ads policy's settings as JSON; empty: none
    bool offline = false;
    std::map<std::string, engine::ProgressStore::Value> store;  // the save as it was
};

// One frame of a session: the inputs handed in before it and its time step.
struct SessionFrame {
    float delta = 0.0f;
    std::vector<engine::InputEvent> events;
    std::optional<glm::ivec2> screen;  // the screen changed size
    std::optional<bool> background;    // the app went to (true) or came back from the background
    uint64_t hash = 0;                 // the game's state after it
};

// A digest of what a replay must reproduce: the store, game time, scene loads and the player's kite.
uint64_t StateHash(engine::Engine& engine, const engine::ProgressStore& store);

// Writes a session as it is played: a JSON line with the start, then a line per input, per change and
// per frame (time step printed exactly, state hash), then the end with the store's digest.
class SessionRecorder {
public:
    static std::unique_ptr<SessionRecorder> Open(const std::string& path, const SessionStart& start,
                                                 std::string* error);
    ~SessionRecorder();
    void Event(const engine::InputEvent& event);  // during the frame about to be written
    void Frame(float delta, const std::optional<glm::ivec2>& screen, const std::optional<bool>& background,
               uint64_t hash);
    // Writes the end and closes the file; false, with *error set, when any line of it was not written.
    bool Finish(uint64_t storeHash, std::string* error);

private:
    SessionRecorder(std::FILE* file, std::string path) : file_(file), path_(std::move(path)) {}
    void Line(int written);  // notes the first failed write
    std::FILE* file_;
    std::string path_;
    long frame_ = 0;
    int writeError_ = 0;
};

// A recorded session, read whole.
class SessionReplay {
public:
    static std::optional<SessionReplay> Load(const std::string& path, std::string* error);

    const SessionStart& start() const { return start_; }
    const std::vector<SessionFrame>& frames() const { return frames_; }
    std::optional<uint64_t> storeHash() const { return storeHash_; }  // none: the recording did not end cleanly

    // Hands frame `index`'s inputs and changes to the engine; its time step.
    float Apply(size_t index, engine::Engine& engine) const;

private:
    SessionStart start_;
    std::vector<SessionFrame> frames_;
    std::optional<uint64_t> storeHash_;
};

// The device clock of a recorded, replayed or simulated run: it runs with the frames' time steps
// from a given start, so the same steps show the same times.
class FrameClock : public services::DeviceClock {
public:
    FrameClock(engine::Engine& engine, services::LocalSeconds start) : engine_(engine), start_(start) {}
    services::LocalDateTime Now() const override;
    // --now as local seconds, or the real local time when it is empty.
    static services::LocalSeconds StartFor(const std::string& now);

private:
    engine::Engine& engine_;
    services::LocalSeconds start_;
};

// Fills a store with a session's starting contents.
void RestoreStore(engine::ProgressStore& store, const std::map<std::string, engine::ProgressStore::Value>& contents);

}  // namespace playtest
