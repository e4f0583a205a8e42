#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/Log.h"
#include "services/analytics/AnalyticsClient.h"
#include "support/SmallDisk.h"

namespace services {
namespace {

std::vector<std::string> Lines(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// A disk that fills in the middle of a line: the event is lost whole, said once, and the log stays
// one readable event per line; with room again the next event is written as ever.
TEST(LocalEventLog, ALineTheDiskCutsShortIsTakenBackWhole) {
    testsupport::SmallDisk disk(64 * 1024);
    if (!disk.mounted()) GTEST_SKIP() << disk.why();
    AnalyticsClient::Options options;  // no keys: nothing is sent, every event goes to the log
    options.logPath = disk.File("analytics-events.jsonl");
    engine::Log::Capture capture;
    AnalyticsClient client(options);
    client.Initialize();  // the session's first event: a short line, with room after it in its page
    disk.Fill();
    // Far longer than that room, so the disk takes part of it.
    client.AddProgressionEvent(ProgressionStatus::Complete, std::string(8000, 'L'));
    const std::vector<std::string> full = Lines(options.logPath);
    ASSERT_EQ(full.size(), 1u);
    EXPECT_FALSE(nlohmann::json::parse(full[0], nullptr, false).is_discarded());
    EXPECT_EQ(capture.Count("could not write an event to the local event log"), 1);

    disk.Free();
    client.AddProgressionEvent(ProgressionStatus::Complete, "LEVEL_2");
    const std::vector<std::string> after = Lines(options.logPath);
    ASSERT_EQ(after.size(), 2u);
    EXPECT_EQ(nlohmann::json::parse(after[1], nullptr, false).value("event_id", ""), "Complete:LEVEL_2");
}

}  // namespace
}  // namespace services
