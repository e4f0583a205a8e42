#include "sandbox/AdSandbox.h"

#include <algorithm>
#include <cstdio>

#include "engine/Log.h"

namespace services::ads {

namespace {
// The pause a full-screen ad holds on the application.
constexpr const char* kPauseReason = "full-screen ad";

// A network's own random stream: FNV-1a of its name mixed into the game's seed, so one network's
// draws never shift another's.
uint64_t StreamSeed(uint64_t seed, std::string_view network) {
    uint64_t h = 1469598103934665603ull;
    for (char c : network) h = (h ^ uint8_t(c)) * 1099511628211ull;
    return seed ^ h;
}
}  // namespace

AdSandbox::AdSandbox(engine::Engine& engine, AdPlan plan, const Reachability* reachability, uint64_t seed)
    : engine_(engine), plan_(std::move(plan)), reachability_(reachability), seed_(seed) {}

// The engine may already be gone (the program ends): leave it alone.
AdSandbox::~AdSandbox() = default;

void AdSandbox::Post(std::function<void()> work) { PostAfter(0.0, std::move(work)); }

void AdSandbox::PostAfter(double seconds, std::function<void()> work) {
    std::weak_ptr<int> life = life_;
    auto guarded = [life, work = std::move(work)] {
        if (life.lock()) work();
    };
    if (seconds <= 0.0)
        engine_.mainThread().Post(std::move(guarded));
    else
        engine_.mainThread().PostAt(now() + seconds, std::move(guarded));
}

engine::Random& AdSandbox::RandomFor(std::string_view network) {
    auto it = randoms_.find(network);
    if (it == randoms_.end())
        it = randoms_.emplace(std::string(network), engine::Random(StreamSeed(seed_, network))).first;
    return it->second;
}

void AdSandbox::Initialize(std::string_view network, std::function<void(bool ok)> done) {
    const InitPlan& init = plan_.Init(network);
    PostAfter(init.latency, [done = std::move(done), ok = !init.fails] { done(ok); });
}

void AdSandbox::Load(std::string_view network, AdFormat format, bool unitValid, std::function<void(LoadOutcome)> done) {
    // A request the network refuses, or one that never leaves the device, fails at once.
    if (!unitValid || !online()) {
        const LoadOutcome outcome = !unitValid ? LoadOutcome::InvalidRequest : LoadOutcome::Offline;
        Post([done = std::move(done), outcome] { done(outcome); });
        return;
    }
    const FormatPlan& p = plan_.For(network, format);
    engine::Random& random = RandomFor(network);
    // Always three draws per load, so one outcome never shifts the next load's.
    const double latency = p.minLatency + (p.maxLatency - p.minLatency) * random.Value01();
    const bool internal = random.Value01() < p.error;
    const bool filled = random.Value01() < p.fill;
    const LoadOutcome outcome =
        internal ? LoadOutcome::InternalError : (filled ? LoadOutcome::Filled : LoadOutcome::NoFill);
    if (outcome == LoadOutcome::Filled && fillListener_) fillListener_(format);
    PostAfter(latency, [done = std::move(done), outcome] { done(outcome); });
}

int64_t AdSandbox::DrawValueMicros(std::string_view network, AdFormat format) {
    const FormatPlan& p = plan_.For(network, format);
    const double t = RandomFor(network).Value01();
    return p.minValueMicros + int64_t(double(p.maxValueMicros - p.minValueMicros) * t);
}

void AdSandbox::CountImpression(std::string_view network, AdFormat format, int64_t valueMicros) {
    AdImpression impression{std::string(network), format, now(), valueMicros, valueMicros >= 0};
    if (!impression.reported) {
        const FormatPlan& p = plan_.For(network, format);
        impression.valueMicros = (p.minValueMicros + p.maxValueMicros) / 2;
    }
    impressions_.push_back(std::move(impression));
}

AdSandbox::ShowResult AdSandbox::ShowFullScreen(FullScreen ad) {
    if (current_) return ShowResult::AlreadyShowing;
    const FormatPlan& p = plan_.For(ad.network, ad.format);
    if (RandomFor(ad.network).Value01() < p.showFail) return ShowResult::Failed;
    Current c;
    c.shownAt = now();
    c.length = p.length;
    c.closeAfter = std::min(p.closeAfter, p.length);
    c.session = ++sessions_;
    c.ad = std::move(ad);
    // The time lets a log be checked for the gaps between full-screen ads.
    char at[32] = "";
    if (logForChecks_) std::snprintf(at, sizeof at, " at %.2f s", c.shownAt);
    engine::Log::Info("Ad sandbox: showing " + c.ad.networkLabel + " " + FormatLabel(c.ad.format) + " (" + c.ad.unitId +
                      ")" + at);
    current_ = std::move(c);
    engine_.HoldPause(kPauseReason, true);
    const uint64_t session = current_->session;
    Post([this, session] {
        if (!current_ || current_->session != session) return;
        CountImpression(current_->ad.network, current_->ad.format, current_->ad.valueMicros);
        if (current_->ad.onShown) current_->ad.onShown();
    });
    PostAfter(current_->length, [this, session] { CheckEarned(session); });
    return ShowResult::Shown;
}

void AdSandbox::CheckEarned(uint64_t session) {
    if (!current_ || current_->session != session || current_->earned) return;
    current_->earned = true;
    if (IsRewarded(current_->ad.format) && current_->ad.onEarned) current_->ad.onEarned();
}

double AdSandbox::fullScreenSecondsLeft() const {
    if (!current_) return 0.0;
    return std::max(0.0, current_->shownAt + current_->length - now());
}

double AdSandbox::closeUsableIn() const {
    if (!current_) return 0.0;
    return std::max(0.0, current_->shownAt + current_->closeAfter - now());
}

bool AdSandbox::Close() {
    if (!CanClose()) return false;
    // A close in the same frame as the countdown's end still counts as watched.
    if (fullScreenSecondsLeft() <= 0.0 && !current_->earned) CheckEarned(current_->session);
    Current closed = std::move(*current_);
    current_.reset();
    engine_.HoldPause(kPauseReason, false);
    engine::Log::Info("Ad sandbox: closed " + closed.ad.networkLabel + " " + FormatLabel(closed.ad.format) +
                      (closed.earned ? " (watched)" : " (skipped)"));
    if (closed.ad.onClosed)
        Post([onClosed = std::move(closed.ad.onClosed), watched = closed.earned] { onClosed(watched); });
    return true;
}

void AdSandbox::ClickFullScreen() {
    if (!current_ || !current_->ad.onClicked) return;
    const uint64_t session = current_->session;
    Post([this, session] {
        if (current_ && current_->session == session && current_->ad.onClicked) current_->ad.onClicked();
    });
}

int AdSandbox::AddPlacement(Placement placement) {
    placement.id = nextPlacement_++;
    placements_.push_back(std::move(placement));
    return placements_.back().id;
}

AdSandbox::Placement* AdSandbox::placement(int id) {
    auto it = std::find_if(placements_.begin(), placements_.end(), [&](const Placement& p) { return p.id == id; });
    return it == placements_.end() ? nullptr : &*it;
}

void AdSandbox::RemovePlacement(int id) {
    std::erase_if(placements_, [&](const Placement& p) { return p.id == id; });
}

void AdSandbox::ClickPlacement(int id) {
    Post([this, id] {
        if (Placement* p = placement(id); p && p->visible && p->onClicked) p->onClicked();
    });
}

void AdSandbox::SetPersonalised(std::string_view network, bool personalised) {
    std::erase(nonPersonalised_, std::string(network));
    if (!personalised) nonPersonalised_.emplace_back(network);
}

bool AdSandbox::personalised(std::string_view network) const {
    return std::ranges::find(nonPersonalised_, network) == nonPersonalised_.end();
}

engine::Rect AdSandbox::PlacementRect(const Placement& p, glm::vec2 canvas) {
    float x = 0.0f;
    float y = 0.0f;
    switch (p.corner) {
        case ScreenCorner::TopLeft:
        case ScreenCorner::BottomLeft:
            x = p.offset.x;
            break;
        case ScreenCorner::TopRight:
        case ScreenCorner::BottomRight:
            x = canvas.x - p.size.x - p.offset.x;
            break;
        default:
            x = (canvas.x - p.size.x) * 0.5f + p.offset.x;
    }
    switch (p.corner) {
        case ScreenCorner::TopLeft:
        case ScreenCorner::TopCenter:
        case ScreenCorner::TopRight:
            y = p.offset.y;
            break;
        case ScreenCorner::Center:
            y = (canvas.y - p.size.y) * 0.5f + p.offset.y;
            break;
        default:
            y = canvas.y - p.size.y - p.offset.y;
    }
    return engine::Rect{x, y, p.size.x, p.size.y};
}

}  // namespace services::ads
