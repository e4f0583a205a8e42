/*
 * Formats AdMob errors, responses and adapter states as text without changing them.
 */
#include "services/ads/admob/AdMobTypes.h"

namespace services::admob {

std::string AdError::ToString() const {
    return "Code: " + std::to_string(code) + ", Domain: " + domain + ", Message: " + message;
}

std::string ResponseInfo::ToString() const {
    return "{ ResponseId: " + responseId + ", Adapter: " + mediationAdapterClassName + " }";
}

// Returns string literals, so callers never free the pointer.
const char* StateName(AdapterStatus::State state) {
    return state == AdapterStatus::State::Ready ? "Ready" : "NotReady";
}

}  // namespace services::admob
