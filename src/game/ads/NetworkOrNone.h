#pragma once
#include <memory>

#include "engine/Engine.h"

namespace game {

// The network client the run provides, or one that does nothing (kept alive in `none`) when it
// provides none: an adapter then runs its waterfall step as "never ready" instead of checking everywhere.
template <typename Sdk>
Sdk* NetworkOrNone(engine::Engine& engine, std::unique_ptr<Sdk>& none, std::unique_ptr<Sdk> (*makeNone)()) {
    if (Sdk* sdk = engine.service<Sdk>()) return sdk;
    none = makeNone();
    return none.get();
}

}  // namespace game
