#include <gtest/gtest.h>

#include <fstream>

#include "engine/Log.h"
#include "platform/desktop/DesktopAnalytics.h"
#include "support/TempDir.h"

namespace platform {
namespace {

std::vector<nlohmann::json> LogLines(const std::string& path) {
    std::vector<nlohmann::json> lines;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line, nullptr, false));
    return lines;
}

// A desktop run without keys: the events of the app's sessions land in the log beside the save as the
// window goes to the background and back, and at quit.
TEST(DesktopAnalytics, WindowBackgroundAndQuitEndSessionsInTheLocalLogBesideTheSave) {
    if (services::CollectorSettings::FromBuildAndEnvironment().sending()) GTEST_SKIP() << "keys are set";
    testsupport::TempDir dir;
    const std::string logPath = dir.File(DesktopAnalytics::kEventLogFile);
    engine::Log::Capture log;
    {
        engine::Engine engine;
        DesktopAnalytics analytics;
        analytics.ProvideTo(engine, dir.File("progress.db"));
        services::Analytics* service = engine.service<services::Analytics>();
        ASSERT_NE(service, nullptr);
        service->Initialize();
        service->AddProgressionEvent(services::ProgressionStatus::Complete, "LEVEL_3");
        engine.lifecycle().Change(engine::AppState::Background);
        engine.lifecycle().Change(engine::AppState::Foreground);
        analytics.Shutdown();
    }
    std::vector<std::string> categories;
    for (const auto& line : LogLines(logPath)) categories.push_back(line.value("category", "?"));
    EXPECT_EQ(categories, (std::vector<std::string>{"user", "progression", "session_end", "user", "session_end"}));
    EXPECT_TRUE(log.Contains("no keys set, nothing is sent"));
}

}  // namespace
}  // namespace platform
