/*
 * Splits marked-up text into lines of styled runs in one pass. ParseRichText() finds the brackets
 * and hands plain text and tag bodies to Parser, which collects characters and closes a run when
 * the style changes or a line ends. Size and colour have separate stacks with the base values at
 * the bottom, so a closing tag restores what was in force before.
 */
#include "engine/render/RichText.h"

#include <charconv>
#include <optional>

namespace engine {

namespace {

std::optional<float> ParseSize(std::string_view value) {
    float size = 0.0f;
    auto [ptr, ec] = std::from_chars(value.data(), value.data() + value.size(), size);
    // The number must fill the whole value: "12px" is refused because parsing stops at the "p".
    if (ec != std::errc() || ptr != value.data() + value.size() || size <= 0.0f) return std::nullopt;
    return size;
}

std::optional<glm::vec4> ParseColor(std::string_view value) {
    if (value.empty() || value[0] != '#' || (value.size() != 7 && value.size() != 9)) return std::nullopt;
    glm::vec4 c{1.0f};
    // Each step reads two hex digits: "#FF8000" gives 1, about 0.5 and 0. Without a fourth pair,
    // alpha stays 1.
    for (size_t i = 0; i + 1 < value.size(); i += 2) {
        unsigned byte = 0;
        auto [ptr, ec] = std::from_chars(value.data() + 1 + i, value.data() + 3 + i, byte, 16);
        if (ec != std::errc() || ptr != value.data() + 3 + i) return std::nullopt;
        c[int(i / 2)] = float(byte) / 255.0f;
    }
    return c;
}

class Parser {
public:
    // Starting with one line gives Flush() a place to write, and makes empty text yield one empty
    // line.
    Parser(float size, glm::vec4 color) : sizes_{size}, colors_{color} { lines_.emplace_back(); }

    void Text(std::string_view s) {
        for (char ch : s) {
            if (ch == '\n') {
                // Flushed first so the text stays on the line it belongs to; open styles carry on
                // into the next.
                Flush();
                lines_.emplace_back();
            } else {
                pending_ += ch;
            }
        }
    }

    // True when the tag was understood and consumed.
    bool Tag(std::string_view tag) {
        // No flush here, so the text on both sides of a dropped tag can join in one run.
        if (tag == "b" || tag == "/b" || tag == "i" || tag == "/i") return true;
        // The base entry is never popped; a closing tag with nothing open falls through and is
        // shown as text.
        if (tag == "/size" && sizes_.size() > 1) return Pop(sizes_);
        if (tag == "/color" && colors_.size() > 1) return Pop(colors_);
        if (tag.starts_with("size=")) {
            auto size = ParseSize(tag.substr(5));
            if (!size) return false;
            // Pending text still belongs to the old size, so it must be flushed before the push.
            Flush();
            sizes_.push_back(*size);
            return true;
        }
        if (tag.starts_with("color=")) {
            auto color = ParseColor(tag.substr(6));
            if (!color) return false;
            Flush();
            colors_.push_back(*color);
            return true;
        }
        return false;
    }

    std::vector<std::vector<TextRun>> Finish() {
        Flush();
        return std::move(lines_);
    }

private:
    template <typename T>
    bool Pop(std::vector<T>& stack) {
        Flush();
        stack.pop_back();
        return true;
    }
    void Flush() {
        // Adjacent tags therefore produce no empty runs.
        if (pending_.empty()) return;
        lines_.back().push_back(TextRun{std::move(pending_), sizes_.back(), colors_.back()});
        // A moved-from string has unspecified content, so it is emptied before reuse.
        pending_.clear();
    }

    std::vector<float> sizes_;
    std::vector<glm::vec4> colors_;
    std::string pending_;
    std::vector<std::vector<TextRun>> lines_;
};

}  // namespace

std::vector<std::vector<TextRun>> ParseRichText(std::string_view text, float baseSize, glm::vec4 baseColor) {
    Parser parser(baseSize, baseColor);
    size_t i = 0;
    while (i < text.size()) {
        const size_t open = text.find('<', i);
        if (open == std::string_view::npos) {
            parser.Text(text.substr(i));
            break;
        }
        parser.Text(text.substr(i, open - i));
        const size_t close = text.find('>', open + 1);
        // On refusal only the "<" becomes text and the search resumes right after it, so a real
        // tag further on is still found. In "1 < 2 <size=20>x" the body " 2 <size=20" is refused,
        // then "size=20" is accepted.
        if (close == std::string_view::npos || !parser.Tag(text.substr(open + 1, close - open - 1))) {
            parser.Text(text.substr(open, 1));
            i = open + 1;
            continue;
        }
        i = close + 1;
    }
    return parser.Finish();
}

}  // namespace engine
