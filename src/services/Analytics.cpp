/*
 * Turns the analytics enumerations into the collector's spellings, testing one value and treating
 * the rest as the other.
 */
#include "services/Analytics.h"

namespace services {

std::string_view CollectorName(AdAction action) { return action == AdAction::Clicked ? "clicked" : "show"; }

std::string_view CollectorName(AdType) { return "banner"; }

std::string_view CollectorName(ProgressionStatus status) {
    return status == ProgressionStatus::Complete ? "Complete" : "Fail";
}

}  // namespace services
