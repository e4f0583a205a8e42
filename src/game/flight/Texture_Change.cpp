#include "game/flight/Texture_Change.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "game/common/Progress.h"
#include "game/common/StoreKeys.h"
#include "game/flight/KiteMaterial.h"

namespace game {

void Texture_Change::Start() {
    // The draw is made even for the player's kite, so the random sequence does not depend on it.
    int k = engine().random().RangeExclusive(0, int(Kite_Mat.size()));
    if (PlayerKite) k = Progress(engine()).GetInt(keys::kSelectedKite);
    DressKite(gameObject(), Kite_Mat, k, mats);
}

}  // namespace game
