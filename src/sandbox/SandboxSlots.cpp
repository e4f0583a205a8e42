/*
 * Tracks what each ad unit has loaded and turns the shared sandbox's callbacks into that state. A
 * full-screen slot moves from Empty through Loading to Ready and back to Empty, while a banner
 * counts filled loads and lets Refresh derive visibility and impressions from the count. Callbacks
 * hold a weak pointer to the slot's life_ token, so one that arrives after the slot is destroyed
 * returns before touching it.
 */
#include "sandbox/SandboxSlots.h"

namespace services::ads {

FullScreenSlot::FullScreenSlot(AdSandbox& sandbox, std::string network, std::string label, std::string unitId,
                               AdFormat format)
    : sandbox_(sandbox),
      network_(std::move(network)),
      label_(std::move(label)),
      unitId_(std::move(unitId)),
      format_(format) {}

bool FullScreenSlot::Load(bool unitValid, std::function<void(AdSandbox::LoadOutcome)> done) {
    if (state_ != State::Empty) return false;
    state_ = State::Loading;
    std::weak_ptr<int> life = life_;
    sandbox_.Load(network_, format_, unitValid, [this, life, done = std::move(done)](AdSandbox::LoadOutcome outcome) {
        if (!life.lock()) return;
        // Any outcome but Filled returns the slot to Empty, so it can load again. The state
        // changes before done runs, so done may itself call Show or Load.
        state_ = outcome == AdSandbox::LoadOutcome::Filled ? State::Ready : State::Empty;
        if (done) done(outcome);
    });
    return true;
}

AdSandbox::ShowResult FullScreenSlot::Show(AdSandbox::FullScreen hooks) {
    if (state_ != State::Ready) return AdSandbox::ShowResult::Failed;
    hooks.network = network_;
    hooks.networkLabel = label_;
    hooks.unitId = unitId_;
    hooks.format = format_;
    const AdSandbox::ShowResult result = sandbox_.ShowFullScreen(std::move(hooks));
    // AlreadyShowing leaves the state at Ready, so the same ad can be shown later without a new
    // load.
    if (result != AdSandbox::ShowResult::AlreadyShowing) state_ = State::Empty;
    return result;
}

BannerSlot::BannerSlot(AdSandbox& sandbox, std::string network, std::string label, std::string unitId,
                       ScreenCorner corner, glm::vec2 size, Hooks hooks)
    : sandbox_(sandbox), sandboxLife_(sandbox.life()), network_(std::move(network)), hooks_(std::move(hooks)) {
    AdSandbox::Placement p;
    p.network = network_;
    p.networkLabel = std::move(label);
    p.unitId = std::move(unitId);
    p.format = AdFormat::Banner;
    p.corner = corner;
    p.size = size;
    std::weak_ptr<int> life = life_;
    p.onClicked = [this, life] {
        if (life.lock() && hooks_.onClicked) hooks_.onClicked();
    };
    placement_ = sandbox_.AddPlacement(std::move(p));
}

BannerSlot::~BannerSlot() {
    // The sandbox may be gone first; its expired token then keeps the destructor off the dangling
    // reference.
    if (!sandboxLife_.expired()) sandbox_.RemovePlacement(placement_);
}

void BannerSlot::Load(bool unitValid) {
    if (sandboxLife_.expired()) return;
    std::weak_ptr<int> life = life_;
    sandbox_.Load(network_, AdFormat::Banner, unitValid, [this, life](AdSandbox::LoadOutcome outcome) {
        if (!life.lock()) return;
        if (outcome != AdSandbox::LoadOutcome::Filled) {
            if (hooks_.onFailed) hooks_.onFailed(outcome);
            return;
        }
        ++creative_;
        if (AdSandbox::Placement* p = sandbox_.placement(placement_)) p->creative = creative_;
        if (hooks_.onLoaded) hooks_.onLoaded();
        Refresh();
    });
}

void BannerSlot::SetWanted(bool shown) {
    wanted_ = shown;
    Refresh();
}

void BannerSlot::SetCorner(ScreenCorner corner) {
    if (AdSandbox::Placement* p = sandboxLife_.expired() ? nullptr : sandbox_.placement(placement_)) p->corner = corner;
}

void BannerSlot::SetBackground(glm::vec4 color) {
    if (AdSandbox::Placement* p = sandboxLife_.expired() ? nullptr : sandbox_.placement(placement_))
        p->background = color;
}

bool BannerSlot::visible() const { return wanted_ && creative_ > 0; }

void BannerSlot::Refresh() {
    AdSandbox::Placement* p = sandboxLife_.expired() ? nullptr : sandbox_.placement(placement_);
    if (!p) return;
    p->visible = visible();
    // A filled load counts at most one impression, at the first moment it is visible. With
    // creative_ 1 and impressed_ 0, SetWanted(true) counts it and sets impressed_ to 1; hiding and
    // showing again counts nothing until a second fill makes creative_ 2.
    if (!p->visible || impressed_ == creative_) return;
    impressed_ = creative_;
    std::weak_ptr<int> life = life_;
    sandbox_.Post([this, life] {
        if (!life.lock()) return;
        sandbox_.CountImpression(network_, AdFormat::Banner, hooks_.onImpression ? hooks_.onImpression() : -1);
    });
}

}  // namespace services::ads
