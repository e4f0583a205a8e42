/*
 * Creates the analytics sender, taking holdUntilAnswered from the same first-run consent setting
 * as the home scene's privacy card.
 */
#include "scenes/AnalyticsSender.h"

#include "game/analytics/GameAnalytics_INIT_Script.h"
#include "scenes/PrivacySettings.h"

namespace scenes {

void AddAnalyticsSender(engine::Scene& scene) {
    scene.CreateObject("GameAnalytics").AddComponent<game::GameAnalytics_INIT_Script>()->holdUntilAnswered =
        AskConsentOnFirstRun();
}

}  // namespace scenes
