#pragma once
#include <nlohmann/json.hpp>
#include <string>

namespace services {

// The JSON of a small settings file, or a discarded value when it is not JSON or nests deeper than
// `deepest` levels (*tooDeep then says which). A level too deep is dropped as it opens, so the tree
// never holds it: a hostile file costs neither memory nor stack.
nlohmann::json ParseShallowJson(const std::string& text, int deepest, bool* tooDeep);

}  // namespace services
