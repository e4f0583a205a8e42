/*
 * Parses JSON text under a nesting limit, which a parser callback checks as each container opens.
 */
#include "services/ShallowJson.h"

namespace services {

nlohmann::json ParseShallowJson(const std::string& text, int deepest, bool* tooDeep) {
    using nlohmann::json;
    *tooDeep = false;
    return json::parse(
        text,
        [deepest, tooDeep](int depth, json::parse_event_t event, json&) {
            const bool opens = event == json::parse_event_t::object_start || event == json::parse_event_t::array_start;
            // The outermost container opens at depth 0, so a limit of 2 accepts {"a":[1]} and
            // refuses {"a":[[1]]}.
            if (opens && depth >= deepest) *tooDeep = true;
            // Once set, the flag also refuses the outermost container's end, which discards the
            // whole value.
            return !*tooDeep;
        },
        false);
}

}  // namespace services
