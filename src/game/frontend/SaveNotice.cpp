#include "game/frontend/SaveNotice.h"

#include "engine/GameObject.h"
#include "engine/ui/Text.h"
#include "game/common/Callout.h"

namespace game {

using Trouble = engine::ProgressStore::SaveTrouble;

void SaveNotice::Awake() {
    if (!Claim(true)) return;
    if (auto* callout = Callout.get()) callout->SetActive(false);
}

void SaveNotice::Update() {
    // A bare run without a save has nothing to tell.
    const auto* store = engine().service<engine::ProgressStore>();
    const Trouble trouble = store != nullptr ? store->saveTrouble() : Trouble::kNone;
    if (trouble == Trouble::kNone)
        told_ = false;
    else if (!told_)
        Tell(trouble);
    if (age_ < 0.0f) return;
    // Wall time: a paused game must not keep the notice up.
    age_ += engine().time().unscaledDeltaTime();
    PopCallout(Callout.get(), age_, kSeconds);
    if (age_ >= kSeconds) age_ = -1.0f;
}

void SaveNotice::Tell(Trouble trouble) {
    told_ = true;
    age_ = 0.0f;
    ++notices_;
    if (auto* text = Callout_Text.get()) text->text = trouble == Trouble::kDiskFull ? kDiskFullText : kFailingText;
}

}  // namespace game
