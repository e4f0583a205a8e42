/*
 * Builds the analytics client's options from the engine's save and the collector's settings, and
 * ties the client to the app's lifecycle.
 */
#include "platform/AnalyticsWiring.h"

#include "engine/ProgressStore.h"

namespace platform {

services::AnalyticsClient::Options AnalyticsOptions(engine::Engine& engine, bool send, bool keepIdentityInSave) {
    services::AnalyticsClient::Options options;
    if (engine::ProgressStore* save = engine.service<engine::ProgressStore>()) {
        // Both callbacks hold a bare pointer, so the save must outlive whatever keeps these
        // options.
        options.readIdentity = [save](std::string_view key) { return save->GetString(key); };
        if (keepIdentityInSave)
            options.writeIdentity = [save](std::string_view key, std::string_view value) {
                save->SetString(key, value);
            };
    }
    if (send) options.settings = services::CollectorSettings::FromBuildAndEnvironment();
    return options;
}

void FollowLifecycle(engine::Engine& engine, services::AnalyticsClient& client) {
    // The client is captured by reference and must live as long as this subscription can fire.
    engine.lifecycle().Subscribe([&client](engine::AppState state) {
        if (state == engine::AppState::Background)
            client.OnBackground();
        else
            client.OnForeground();
    });
}

}  // namespace platform
