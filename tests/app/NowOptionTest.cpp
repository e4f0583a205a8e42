/*
 * Runs the game binary through the shell with a --now time, then checks its exit status and what
 * it printed. Each test has its own temporary directory for the store and the captured output.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "support/TempDir.h"

namespace app {
namespace {

// Runs the game headless and returns everything it wrote.
std::string RunAndRead(const std::string& arguments, const testsupport::TempDir& dir, int status = 0) {
    const std::string out = dir.File("out.txt");
    // The arguments pass through the shell as they are, so a value with a space needs its own
    // quotes.
    const std::string cmd = std::string("env ") + KITEDUEL_BINARY + " --headless --frames 3 --store " +
                            dir.File("p.db") + " " + arguments + " >" + out + " 2>&1";
    const int result = std::system(cmd.c_str());
    // std::system returns a wait status, so the exit code counts only after a normal exit. A
    // mismatch doesn't stop the helper, and the output is still returned.
    EXPECT_TRUE(WIFEXITED(result) && WEXITSTATUS(result) == status) << cmd;
    std::ifstream in(out);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

int Count(const std::string& text, const std::string& part) {
    int n = 0;
    // Overlapping matches count too: "aa" is found twice in "aaa".
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

TEST(NowOption, StartsTheDeviceClockOnTheGivenDay) {
    testsupport::TempDir dir;
    const std::string out = RunAndRead("--now \"2026-12-22 23:59\"", dir);
    EXPECT_EQ(Count(out, "Current Day :Tuesday"), 1) << out;
    EXPECT_EQ(Count(out, "Current Date :12/22/2026"), 1) << out;
}

// A clock the player did not ask for would be worse than none: the game does not start.
TEST(NowOption, MalformedTimeSaysSoOnceAndTheGameDoesNotStart) {
    testsupport::TempDir dir;
    // 30 February is well formed but no real day, so the calendar check has to reject it.
    const std::string out = RunAndRead("--now \"2026-02-30 10:00\"", dir, 2);
    EXPECT_EQ(Count(out, "--now needs a valid local time like \"2026-03-02 23:59\", not '2026-02-30 10:00'"), 1) << out;
    EXPECT_EQ(Count(out, "Current Day :"), 0) << out;
}

}  // namespace
}  // namespace app
