/*
 * Checks ParseRichText in two ways: sizes and line breaks by flattening the runs into one string,
 * colours by reading the fields of single runs, both over a white base colour.
 */
#include <gtest/gtest.h>

#include "engine/render/RichText.h"

namespace engine {
namespace {

// Sizes are cut to whole numbers, and no lines at all gives the same "" as one line without runs.
std::string Describe(const std::vector<std::vector<TextRun>>& lines) {
    std::string out;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (i) out += " / ";
        for (const TextRun& r : lines[i]) out += "[" + r.text + "@" + std::to_string(int(r.size)) + "]";
    }
    return out;
}

TEST(RichText, SplitsRunsBySizeTagAndLines) {
    struct Case {
        const char* text;
        const char* runs;
    };
    // Sizes nest: once c closes at 10, d goes back to 20 and e to the base 40.
    const Case cases[] = {
        {"LEVEL 3", "[LEVEL 3@40]"},
        {"EARNED COINS : <size=60>140</size>", "[EARNED COINS : @40][140@60]"},
        {"<size=80>Big</size> small", "[Big@80][ small@40]"},
        {"a<size=20>b<size=10>c</size>d</size>e", "[a@40][b@20][c@10][d@20][e@40]"},
        {"two\nlines", "[two@40] / [lines@40]"},
        {"<size=50>1\n2</size>", "[1@50] / [2@50]"},
        {"<b>bold</b>", "[bold@40]"},
        // Malformed or unknown tags stay as text; a stray closing tag too.
        {"<size=abc>x", "[<size=abc>x@40]"},
        {"<size=-5>x", "[<size=-5>x@40]"},
        {"1 < 2 > 0", "[1 < 2 > 0@40]"},
        {"</size>x", "[</size>x@40]"},
        {"<size=30>open", "[open@30]"},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(Describe(ParseRichText(c.text, 40.0f, glm::vec4(1))), c.runs) << c.text;
}

TEST(RichText, ColourTagsTintTheirRuns) {
    auto lines = ParseRichText("a<color=#ff000080>b</color>c<color=red>d", 10.0f, glm::vec4(1));
    ASSERT_EQ(lines.size(), 1u);
    ASSERT_EQ(lines[0].size(), 3u);
    EXPECT_EQ(lines[0][1].text, "b");
    EXPECT_FLOAT_EQ(lines[0][1].color.r, 1.0f);
    EXPECT_FLOAT_EQ(lines[0][1].color.g, 0.0f);
    // The last two hex digits are alpha: 0x80 is 128 of 255.
    EXPECT_NEAR(lines[0][1].color.a, 128.0f / 255.0f, 1e-6f);
    EXPECT_EQ(lines[0][2].text, "c<color=red>d");  // named colours are not supported
    // Full green shows that the tint of b ended at its closing tag.
    EXPECT_FLOAT_EQ(lines[0][2].color.g, 1.0f);
}

}  // namespace
}  // namespace engine
