/*
 * Stores a played session as a text file and feeds it back to the engine frame by frame. The first
 * line is JSON with the starting conditions; after it come short tagged lines for input, screen
 * size, background changes and frames. A frame line closes what was gathered before it, so the
 * recorder must write events ahead of their frame, and Load hands them back grouped that way. Each
 * frame also carries a hash of the game's state, against which a replay can be compared.
 */
#include "playtest/Session.h"

#include <cerrno>
#include <cinttypes>
#include <cstring>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/GameObject.h"
#include "engine/InputFile.h"
#include "engine/Log.h"
#include "engine/ui/Ui.h"
#include "game/ads/AdsPolicy.h"
#include "services/SystemClock.h"

namespace playtest {

namespace {
constexpr const char* kMagic = "kiteduel-session";
// Load takes exactly this number, so a change to the meaning of the lines needs a new one.
constexpr int kVersion = 1;
// About four hours of frames; a replay is held in memory whole.
constexpr std::size_t kLargestSession = 32 * 1024 * 1024;
// The years --now can start a recording in.
const services::LocalSeconds kEarliestClock = services::ToLocalSeconds(-999, 1, 1, 0, 0);
const services::LocalSeconds kLatestClock = services::ToLocalSeconds(9999, 12, 31, 23, 59, 59);

// Folds v into h so that the order of the values matters, as the old h is shifted into the result.
// Hashes compare only when made with the same formula: a change here makes StateHash disagree with
// those already recorded.
uint64_t Mix(uint64_t h, uint64_t v) {
    h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
    return h;
}
// Takes the bit pattern instead of rounding, so the smallest drift in a value changes the hash. It
// also tells 0.0 from -0.0, which compare as equal.
uint64_t Bits(float f) {
    uint32_t b = 0;
    std::memcpy(&b, &f, sizeof b);
    return b;
}
uint64_t Bits(double d) {
    uint64_t b = 0;
    std::memcpy(&b, &d, sizeof b);
    return b;
}

// Tags each value with its type, as a bare JSON number would not say whether the store held an int
// or a float: int 3 becomes {"i": 3}, float 3 becomes {"f": 3.0}. Starting from an object makes an
// empty store {} and not null, which StoreFromJson would refuse.
nlohmann::json StoreToJson(const std::map<std::string, engine::ProgressStore::Value>& store) {
    nlohmann::json out = nlohmann::json::object();
    for (const auto& [key, value] : store) {
        if (const int* i = std::get_if<int>(&value)) out[key] = {{"i", *i}};
        if (const float* f = std::get_if<float>(&value)) out[key] = {{"f", *f}};
        if (const std::string* s = std::get_if<std::string>(&value)) out[key] = {{"s", *s}};
    }
    return out;
}

// The reverse of StoreToJson: each entry must hold exactly one known tag with a value of its kind.
// On false, the entries read before the bad one are already in *store, so the caller has to throw
// it away.
bool StoreFromJson(const nlohmann::json& in, std::map<std::string, engine::ProgressStore::Value>* store) {
    if (!in.is_object()) return false;
    for (const auto& [key, value] : in.items()) {
        if (!value.is_object() || value.size() != 1) return false;
        if (value.contains("i") && value["i"].is_number_integer())
            (*store)[key] = value["i"].get<int>();
        else if (value.contains("f") && value["f"].is_number())
            (*store)[key] = value["f"].get<float>();
        else if (value.contains("s") && value["s"].is_string())
            (*store)[key] = value["s"].get<std::string>();
        else
            return false;
    }
    return true;
}
}  // namespace

uint64_t StateHash(engine::Engine& engine, const engine::ProgressStore& store) {
    uint64_t h = Mix(store.ContentHash(), Bits(engine.time().time()));
    h = Mix(h, Bits(engine.time().unscaledTime()));
    h = Mix(h, uint64_t(engine.sceneLoads()));
    // Scenes without the player's kite are hashed without a position.
    if (engine::GameObject* kite = engine.Find("Player_Kite")) {
        const glm::vec3 p = kite->transform().position();
        for (int i = 0; i < 3; ++i) h = Mix(h, Bits(p[i]));
    }
    return h;
}

// The date follows the engine's time and not the machine's clock, so a replay with the same start
// sees the same date at the same frame.
services::LocalDateTime FrameClock::Now() const {
    return services::FromLocalSeconds(start_ + services::LocalSeconds(engine_.time().unscaledTime()));
}

// A text that does not parse, such as an empty one, falls back to the machine's present local
// time.
services::LocalSeconds FrameClock::StartFor(const std::string& now) {
    if (auto start = services::ParseLocalDateTime(now)) return *start;
    const services::LocalDateTime t = services::SystemClock().Now();
    return services::ToLocalSeconds(t.year, t.month, t.day, t.hour, t.minute, t.second);
}

// Sets the given keys and removes none, so the store matches the contents only if it held no other
// keys before.
void RestoreStore(engine::ProgressStore& store, const std::map<std::string, engine::ProgressStore::Value>& contents) {
    for (const auto& [key, value] : contents) {
        if (const int* i = std::get_if<int>(&value)) store.SetInt(key, *i);
        if (const float* f = std::get_if<float>(&value)) store.SetFloat(key, *f);
        if (const std::string* s = std::get_if<std::string>(&value)) store.SetString(key, *s);
    }
}

// ---- Recording

std::unique_ptr<SessionRecorder> SessionRecorder::Open(const std::string& path, const SessionStart& start,
                                                       std::string* error) {
    // Opening with "w" empties a file that is already there, even if the recording is never
    // finished.
    std::FILE* file = std::fopen(path.c_str(), "w");
    if (!file) {
        *error = "Cannot write the session file '" + path + "': " + std::strerror(errno);
        return nullptr;
    }
    // The head has to stay on one line, since Load reads it with a single getline. dump with an
    // indent of -1 adds no line breaks, and those inside texts are escaped.
    nlohmann::json head = {{"format", kMagic},         {"version", kVersion},
                           {"seed", start.seed},       {"clock", start.clock},
                           {"width", start.width},     {"height", start.height},
                           {"scene", start.scene},     {"ads", start.ads},
                           {"offline", start.offline}, {"store", StoreToJson(start.store)}};
    if (!start.adsPolicy.empty()) head["ads_policy"] = start.adsPolicy;
    std::unique_ptr<SessionRecorder> recorder(new SessionRecorder(file, path));
    // Texts in the save that are not UTF-8 are written with replacement marks rather than failing.
    recorder->Line(
        std::fprintf(file, "%s\n", head.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace).c_str()));
    // A head that could not be written does not fail here: the error is kept and Finish reports
    // it.
    return recorder;
}

// Closes a recording that was never finished. It then has no "end" line, which Load accepts.
SessionRecorder::~SessionRecorder() {
    if (file_) std::fclose(file_);
}

// Takes what fprintf returned and keeps the first error, as later ones tend to be its
// consequences. EIO stands in when errno is 0, because 0 here means that nothing went wrong.
void SessionRecorder::Line(int written) {
    if (written < 0 && writeError_ == 0) writeError_ = errno ? errno : EIO;
}

// Nine significant digits are enough to bring a float back exactly, so positions survive the trip
// through text.
void SessionRecorder::Event(const engine::InputEvent& e) {
    if (!file_) return;  // finished
    Line(std::fprintf(file_, "e %d %ld %.9g %.9g\n", int(e.kind), e.id, double(e.position.x), double(e.position.y)));
}

// Writes the screen change before the frame line and the background change after it, which makes
// Load give the first to this frame and the second to the next. The frame number must rise by one
// per call, as Load checks it against its own count.
void SessionRecorder::Frame(float delta, const std::optional<glm::ivec2>& screen, const std::optional<bool>& background,
                            uint64_t hash) {
    if (!file_) return;
    if (screen) Line(std::fprintf(file_, "s %d %d\n", screen->x, screen->y));
    // %a prints the time step exactly, so every replay steps the same.
    Line(std::fprintf(file_, "f %ld %a %016" PRIx64 "\n", frame_++, double(delta), hash));
    // The window pauses for the background within a frame, after that frame's pause was settled: the
    // replay hands the change in before the next one, where it takes hold alike.
    if (background) Line(std::fprintf(file_, "b %d\n", *background ? 1 : 0));
}

// May be called again: the file is closed once, and later calls give the same result from the kept
// error.
bool SessionRecorder::Finish(uint64_t storeHash, std::string* error) {
    if (file_) {
        Line(std::fprintf(file_, "end %ld %016" PRIx64 "\n", frame_, storeHash));
        // A buffered line fails only here, or when the file is closed.
        if (std::fflush(file_) != 0 || std::ferror(file_)) Line(-1);
        if (std::fclose(file_) != 0) Line(-1);
        file_ = nullptr;
    }
    if (writeError_ != 0)
        *error = "Cannot write the session file '" + path_ + "': " + std::strerror(writeError_) +
                 "; the recording is incomplete";
    return writeError_ == 0;
}

// ---- Replaying

std::optional<SessionReplay> SessionReplay::Load(const std::string& path, std::string* error) {
    // Reads a recording whole and checks each line, so a damaged file is refused before any of it
    // is played.
    std::string text, why;
    if (!engine::InputFile::Read(path, kLargestSession, &text, &why)) {
        *error = "Cannot read the session file '" + path + "': " + why;
        return std::nullopt;
    }
    std::istringstream in(std::move(text));
    SessionReplay replay;
    std::string line;
    std::getline(in, line);
    // With exceptions off, bad JSON gives a discarded value that is not an object, so the format
    // check below turns it away.
    const nlohmann::json head = nlohmann::json::parse(line, nullptr, false);
    auto fail = [&](const std::string& why) {
        *error = "The session file '" + path + "' " + why;
        return std::nullopt;
    };
    // value() throws on a key of another kind, so each is looked at before it is read.
    auto holds = [&](const char* key, auto check) {
        return head.is_object() && head.contains(key) && check(head[key]);
    };
    if (!holds("format", [](const nlohmann::json& v) { return v.is_string() && v.get<std::string>() == kMagic; }))
        return fail("is not a recorded session");
    if (!holds("version",
               [](const nlohmann::json& v) { return v.is_number_integer() && v.get<int64_t>() == kVersion; }))
        return fail("is of another version");
    // at() throws for a missing key and get() for a value of another kind; both end in the same
    // message.
    try {
        SessionStart& s = replay.start_;
        s.seed = head.at("seed").get<uint64_t>();
        // Whole seconds in those years: a float or a far-off time would overflow the date sums.
        const nlohmann::json& clock = head.at("clock");
        if (!clock.is_number_integer() || clock.get<services::LocalSeconds>() < kEarliestClock ||
            clock.get<services::LocalSeconds>() > kLatestClock)
            return fail("has a bad start line");
        s.clock = clock.get<services::LocalSeconds>();
        s.width = head.at("width").get<int>();
        s.height = head.at("height").get<int>();
        s.scene = head.at("scene").get<std::string>();
        s.ads = head.at("ads").get<std::string>();
        s.offline = head.at("offline").get<bool>();
        // A recording made before policies were recorded had none.
        s.adsPolicy = head.value("ads_policy", std::string());
        std::string ignored;
        // Parsed here only to see whether it is valid; the text itself is what the replay keeps.
        if (!s.adsPolicy.empty() && !game::AdsPolicy::FromJson(s.adsPolicy, &ignored))
            return fail("has a bad start line");
        if (s.width < 1 || s.height < 1 || !StoreFromJson(head.at("store"), &s.store))
            return fail("has a bad start line");
    } catch (const nlohmann::json::exception&) {
        return fail("has a bad start line");
    }
    // Collects events and changes until their frame line arrives. What follows the last frame has
    // no frame to join and is dropped.
    SessionFrame pending;
    long lineNo = 1;
    while (std::getline(in, line)) {
        ++lineNo;
        std::istringstream words(line);
        std::string tag;
        words >> tag;
        bool ok = true;
        if (tag == "e") {
            int kind = 0;
            engine::InputEvent e;
            // KeyUp serves as the highest kind, so a kind added after it would be refused here.
            // The number is checked before the event is used.
            ok = bool(words >> kind >> e.id >> e.position.x >> e.position.y) && kind >= 0 &&
                 kind <= int(engine::InputEvent::Kind::KeyUp);
            e.kind = engine::InputEvent::Kind(kind);
            pending.events.push_back(e);
        } else if (tag == "s") {
            glm::ivec2 size{0};
            ok = bool(words >> size.x >> size.y) && size.x > 0 && size.y > 0;
            pending.screen = size;
        } else if (tag == "b") {
            int on = 0;
            ok = bool(words >> on);
            pending.background = on != 0;
        } else if (tag == "f") {
            long index = 0;
            std::string delta, hash;
            // The index must be the count of frames read so far, which shows up a missing,
            // repeated or swapped frame line.
            ok = bool(words >> index >> delta >> hash) && index == long(replay.frames_.size());
            if (ok) {
                // Read as a word and converted by strtof, because the time step is in hexadecimal
                // form (0.5 is written 0x1p-1), which stream input does not read reliably.
                pending.delta = std::strtof(delta.c_str(), nullptr);
                pending.hash = std::strtoull(hash.c_str(), nullptr, 16);
                // A NaN fails both comparisons and is refused with the negative and overlong
                // steps.
                ok = pending.delta >= 0.0f && pending.delta < 10.0f;
                replay.frames_.push_back(std::move(pending));
                pending = {};
            }
        } else if (tag == "end") {
            long frames = 0;
            std::string hash;
            // The count on the end line shows whether frames were lost before it.
            ok = bool(words >> frames >> hash) && frames == long(replay.frames_.size());
            if (ok) replay.storeHash_ = std::strtoull(hash.c_str(), nullptr, 16);
        } else {
            // An unknown tag is an error, and so is an empty line, whose tag is empty.
            ok = false;
        }
        if (!ok) return fail("has a bad line " + std::to_string(lineNo) + ": " + engine::Log::Quote(line, 80));
    }
    return replay;
}

// Puts the engine in the state the recorded frame started from: size, then background, then input
// in its recorded order. It does not step the engine but returns the time step for the caller to
// use. The index is not checked and must be below the number of frames.
float SessionReplay::Apply(size_t index, engine::Engine& engine) const {
    const SessionFrame& f = frames_[index];
    if (f.screen) engine.module<engine::Ui>().SetScreenSize(f.screen->x, f.screen->y);
    if (f.background) {
        // As the window does when it is minimised and brought back.
        engine.HoldPause("background", *f.background);
        engine.lifecycle().Change(*f.background ? engine::AppState::Background : engine::AppState::Foreground);
    }
    for (const engine::InputEvent& e : f.events) engine.input().Apply(e);
    return f.delta;
}

}  // namespace playtest
