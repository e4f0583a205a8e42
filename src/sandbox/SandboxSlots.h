#pragma once
#include <functional>
#include <memory>
#include <string>

#include "sandbox/AdSandbox.h"

namespace services::ads {

// What every network sandbox keeps per unit, on the shared core: one full-screen ad that loads,
// waits ready and is used up by a show, and one banner strip that shows the last ad it loaded.
// Their hooks run from the sandbox's queue; none runs once the slot or the sandbox is gone.

class FullScreenSlot {
public:
    FullScreenSlot(AdSandbox& sandbox, std::string network, std::string label, std::string unitId, AdFormat format);
    FullScreenSlot(const FullScreenSlot&) = delete;
    FullScreenSlot& operator=(const FullScreenSlot&) = delete;

    // Starts a load unless one is under way or an ad waits unused (then false, and done never runs).
    bool Load(bool unitValid, std::function<void(AdSandbox::LoadOutcome)> done);
    bool ready() const { return state_ == State::Ready; }
    bool loading() const { return state_ == State::Loading; }
    const std::string& unitId() const { return unitId_; }
    AdFormat format() const { return format_; }

    // Shows the waiting ad with the network's hooks; a shown or failed ad is used up. A slot with
    // nothing ready answers Failed without touching the sandbox.
    AdSandbox::ShowResult Show(AdSandbox::FullScreen hooks);

private:
    enum class State { Empty, Loading, Ready };
    AdSandbox& sandbox_;
    std::string network_, label_, unitId_;
    AdFormat format_;
    State state_ = State::Empty;
    std::shared_ptr<int> life_ = std::make_shared<int>(0);
};

class BannerSlot {
public:
    struct Hooks {
        std::function<void()> onLoaded;
        std::function<void(AdSandbox::LoadOutcome)> onFailed;
        // A loaded ad seen for the first time: the value the network paid for it (micro-units), or -1
        // when it reports none.
        std::function<int64_t()> onImpression;
        std::function<void()> onClicked;
    };

    BannerSlot(AdSandbox& sandbox, std::string network, std::string label, std::string unitId, ScreenCorner corner,
               glm::vec2 size, Hooks hooks);
    ~BannerSlot();
    BannerSlot(const BannerSlot&) = delete;
    BannerSlot& operator=(const BannerSlot&) = delete;

    // A failed load keeps the ad that was showing, as real banner views do.
    void Load(bool unitValid);
    void SetWanted(bool shown);  // visible once an ad has loaded
    void SetCorner(ScreenCorner corner);
    void SetBackground(glm::vec4 color);
    bool visible() const;
    int creatives() const { return creative_; }

private:
    void Refresh();
    AdSandbox& sandbox_;
    std::weak_ptr<int> sandboxLife_;
    std::string network_;
    Hooks hooks_;
    int placement_ = 0;
    int creative_ = 0;
    int impressed_ = 0;
    bool wanted_ = false;
    std::shared_ptr<int> life_ = std::make_shared<int>(0);
};

}  // namespace services::ads
