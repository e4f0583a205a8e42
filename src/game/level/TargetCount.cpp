#include "game/level/TargetCount.h"

#include <string>

#include "engine/ui/Text.h"
#include "game/level/PlayArea.h"

namespace game {

void TargetCount::Update() {
    const PlayArea* area = Area.get();
    engine::Text* text = Count_TXT.get();
    if (!area || !text) return;
    const float target = area->TargetFor(area->level());
    // With no target the level ends only by a loss: there is nothing to count towards.
    text->gameObject().SetActive(target > 0.0f);
    text->text = std::to_string(long(PlayArea::Cut_Kites)) + " / " + std::to_string(long(target));
}

}  // namespace game
