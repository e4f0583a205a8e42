/*
 * Pins down how an AdPlan is made from a preset name, from JSON, or from an argument that may be
 * either a preset or a file. A refused plan comes back empty, and for JSON and arguments the
 * reason is in the error string, so the tests check the result before reading from it. Settings
 * are read through For, by network and format, and through Init, by network, with the levels of
 * the JSON already merged.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "sandbox/AdPlan.h"
#include "support/TempDir.h"

namespace services::ads {
namespace {

TEST(AdPlan, PresetsSetFillLatencyAndFailures) {
    // The cases below fill these fields by position, so a new field must go in at the same place
    // in each case.
    struct Case {
        const char* name;
        double fill, error, minLatency, maxLatency, showFail;
    };
    for (const Case& c : {Case{"test", 0.9, 0.02, 0.5, 2.0, 0.0}, Case{"ready", 1.0, 0.0, 0.0, 0.0, 0.0},
                          Case{"empty", 0.0, 0.0, 0.2, 0.6, 0.0}, Case{"flaky", 0.5, 0.25, 0.5, 6.0, 0.2}}) {
        SCOPED_TRACE(c.name);
        auto plan = AdPlan::Preset(c.name);
        ASSERT_TRUE(plan);
        // A preset treats the networks alike, so the same numbers are expected from each one.
        for (std::string_view network : AdPlan::kNetworks) {
            const FormatPlan& p = plan->For(network, AdFormat::Rewarded);
            EXPECT_DOUBLE_EQ(p.fill, c.fill);
            EXPECT_DOUBLE_EQ(p.error, c.error);
            EXPECT_DOUBLE_EQ(p.minLatency, c.minLatency);
            EXPECT_DOUBLE_EQ(p.maxLatency, c.maxLatency);
            EXPECT_DOUBLE_EQ(p.showFail, c.showFail);
        }
    }
    EXPECT_FALSE(AdPlan::Preset("nothing"));
}

TEST(AdPlan, JsonLevelsGoFromGeneralToSpecific) {
    std::string error;
    // Later levels win: base, whole plan, format on every network, network, format within a
    // network. For admob's rewarded ads the fill goes from 0 in the base to 0.8 for the network
    // and ends at 1.
    auto plan = AdPlan::FromJson(R"({
        "base": "empty", "latency": 1.5, "close_after": 4, "init_latency": 2,
        "banner": {"fill": 0.3},
        "networks": {"admob": {"fill": 0.8, "init_fails": true, "rewarded": {"fill": 1, "value": [5, 9], "currency": "EUR"}}}
    })",
                                 &error);
    ASSERT_TRUE(plan) << error;
    EXPECT_DOUBLE_EQ(plan->For("orvo", AdFormat::Interstitial).fill, 0.0) << "from the base";
    EXPECT_DOUBLE_EQ(plan->For("orvo", AdFormat::Interstitial).minLatency, 1.5);
    EXPECT_DOUBLE_EQ(plan->For("orvo", AdFormat::Interstitial).closeAfter, 4.0);
    EXPECT_DOUBLE_EQ(plan->For("orvo", AdFormat::Banner).fill, 0.3) << "a format on every network";
    // The plan's banner level says 0.3, but a network's own setting outranks a format set for
    // every network.
    EXPECT_DOUBLE_EQ(plan->For("admob", AdFormat::Banner).fill, 0.8) << "the network overrides";
    EXPECT_DOUBLE_EQ(plan->For("admob", AdFormat::Rewarded).fill, 1.0);
    EXPECT_EQ(plan->For("admob", AdFormat::Rewarded).minValueMicros, 5);
    EXPECT_EQ(plan->For("admob", AdFormat::Rewarded).currency, "EUR");
    // Only the whole plan sets close_after, and it still reaches the most specific level because
    // nothing in between replaces it.
    EXPECT_DOUBLE_EQ(plan->For("admob", AdFormat::Rewarded).closeAfter, 4.0);
    // init_fails stays with the network that sets it, while init_latency at the top reaches the
    // others too.
    EXPECT_TRUE(plan->Init("admob").fails);
    EXPECT_FALSE(plan->Init("applovin").fails);
    EXPECT_DOUBLE_EQ(plan->Init("applovin").latency, 2.0);
}

TEST(AdPlan, MistakesInAPlanAreRefusedWithWhereTheyAre) {
    struct Case {
        const char* json;
        const char* where;
    };
    // The text expected is only a part of the message: the full path of the bad value, or the name
    // of the unknown key. Some keys are wrong only by their place: init_fails is accepted on a
    // network but not on a format, and a format cannot hold another format.
    for (const Case& c : {
             Case{"{", "not valid JSON"},
             Case{R"([1])", "must be an object"},
             Case{R"({"fil": 1})", "unknown key 'fil'"},
             Case{R"({"fill": 1.5})", "plan.fill"},
             Case{R"({"latency": [2, 1]})", "plan.latency"},
             Case{R"({"latency": -1})", "plan.latency"},
             Case{R"({"value": [1.5, 2]})", "plan.value"},
             Case{R"({"currency": "dollars"})", "plan.currency"},
             Case{R"({"base": "solid"})", "plan.base"},
             Case{R"({"networks": {"other": {}}})", "unknown network 'other'"},
             Case{R"({"networks": {"admob": {"banner": {"init_fails": true}}}})", "unknown key 'init_fails'"},
             Case{R"({"networks": {"admob": {"rewarded": {"banner": {}}}}})", "unknown key 'banner'"},
             Case{R"({"networks": {"admob": {"init_fails": 3}}})", "plan.networks.admob.init_fails"},
         }) {
        std::string error;
        EXPECT_FALSE(AdPlan::FromJson(c.json, &error)) << c.json;
        EXPECT_NE(error.find(c.where), std::string::npos) << c.json << " gave: " << error;
    }
}

// A plan deeper than a plan can be, or a huge value in it, is refused in one short line: showing the
// whole value once cost a level of the stack per level of it.
TEST(AdPlan, DeepOrHugePlansAreRefusedInAShortLine) {
    const std::string deepArrays = R"({"fill": )" + std::string(200000, '[') + std::string(200000, ']') + "}";
    std::string deepObjects;
    for (int i = 0; i < 100000; ++i) deepObjects += R"({"a":)";  // not closed: refused before the end
    // Six arrays deep passes the depth check, so the refusal must come from the value not being a
    // chance.
    const std::string deepValue = R"({"fill": [[[[[[1]]]]]]})";  // within the depth, but no chance
    // The message gives the size of the value as JSON: 100000 letters and two quotes make 100002
    // bytes.
    const std::string hugeValue = R"({"currency": ")" + std::string(100000, 'x') + R"("})";
    // An empty plan padded with 5 MB of spaces, so size is the only reason to refuse it.
    const std::string hugePlan = "{" + std::string(5 * 1024 * 1024, ' ') + "}";
    // The cases refer to the strings above without copying them, so those strings must outlive the
    // loop.
    const struct {
        const std::string& json;
        const char* says;
    } cases[] = {
        {deepArrays, "nested deeper than"}, {deepObjects, "nested deeper than"}, {deepValue, "plan.fill: bad value"},
        {hugeValue, "(100002 bytes)"},      {hugePlan, "larger than 4 MB"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(AdPlan::FromJson(c.json, &error));
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
        // Together with the text check this shows that the message describes the input without
        // quoting it whole.
        EXPECT_LT(error.size(), 120u) << error;
    }
}

TEST(AdPlan, ArgumentIsAPresetOrAFile) {
    testsupport::TempDir dir;
    const std::string path = dir.File("plan.json");
    // The stream is a temporary, closed at the end of this statement, so the file is complete
    // before FromArgument reads it.
    std::ofstream(path) << R"({"networks": {"admob": {"fill": 0.25}}})";
    std::string error;
    auto plan = AdPlan::FromArgument(path, &error);
    ASSERT_TRUE(plan) << error;
    EXPECT_DOUBLE_EQ(plan->For("admob", AdFormat::Interstitial).fill, 0.25);
    EXPECT_EQ(AdPlan::FromArgument("flaky", &error)->name(), "flaky");
    // A name that is neither a preset nor a readable file is refused, and the message must name
    // the path that was tried.
    EXPECT_FALSE(AdPlan::FromArgument(dir.File("missing.json"), &error));
    EXPECT_NE(error.find("missing.json"), std::string::npos);
}

}  // namespace
}  // namespace services::ads
