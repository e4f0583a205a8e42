/*
 * Runs the built game from a shell and judges it by exit status, printed text and the files it
 * leaves in a temporary folder. Status 0 means a finished run, 2 a request that cannot be carried
 * out and 1 a save that another copy holds. RunProgram waits for a run to end, while
 * BackgroundGame keeps one alive so that a second can meet it. The option parser is also called
 * directly, for values an exit status cannot show.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/Options.h"
#include "support/Program.h"
#include "support/TempDir.h"
#include "support/TestCollector.h"

namespace app {
namespace {

using testsupport::ProgramCommand;
using testsupport::RunProgram;

TEST(Program, HeadlessRunStopsAfterItsFrames) {
    testsupport::TempDir dir;
    EXPECT_EQ(RunProgram("--headless --frames 600 --seed 3 --store " + dir.File("p.db")), 0);
}

TEST(Program, ScreenshotIsWrittenWithoutADisplay) {
    testsupport::TempDir dir;
    const std::string png = dir.File("out.png");
    ASSERT_EQ(RunProgram("--frames 20 --screenshot " + png + " --store " + dir.File("p.db")), 0);
    std::ifstream in(png, std::ios::binary);
    char magic[8] = {};
    in.read(magic, 8);
    // A PNG file starts with the byte 0x89, then the letters P, N and G, hence the comparison from
    // index 1.
    EXPECT_EQ(std::string(magic + 1, 3), "PNG");
    EXPECT_GT(std::filesystem::file_size(png), 1000u);
}

TEST(Program, BadOptionsAndUnknownScenesFail) {
    EXPECT_EQ(RunProgram("--frames lots"), 2);
    EXPECT_EQ(RunProgram("--bogus"), 2);
    EXPECT_EQ(RunProgram("--headless --frames 1 --scene NoSuchScene --store :memory:"), 2);
    EXPECT_EQ(RunProgram("--help"), 0);
    EXPECT_EQ(RunProgram("--headless --frames 1 --ads solid --store :memory:"), 2) << "not a preset nor a file";
}

// A copy of the game left running in the background; killed at the latest when the test ends.
class BackgroundGame {
public:
    // When pipe fails, both members stay -1: WaitFor returns false and the destructor has nothing
    // to kill or close. When fork fails, the write end is still closed below, so WaitFor meets the
    // end of the pipe at once.
    BackgroundGame(const std::string& arguments, const testsupport::TempDir& home) {
        int out[2];
        if (pipe(out) != 0) return;
        // With exec the program replaces the shell, so pid_ is the game's own and Kill hits it
        // rather than a shell in front of it.
        const std::string command = "exec " + ProgramCommand(arguments, home);
        pid_ = fork();
        if (pid_ == 0) {
            dup2(out[1], STDOUT_FILENO);
            close(out[0]);
            close(out[1]);
            execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
            // Reached when execl fails. _exit skips the exit handlers and stdio buffers copied
            // from the test process.
            _exit(127);
        }
        // While the parent kept this end open, read in WaitFor could not report the end of the
        // output after the game has died.
        close(out[1]);
        output_ = out[0];
    }
    ~BackgroundGame() {
        Kill();
        if (output_ >= 0) close(output_);
    }
    // A copy would kill the same process and close the same descriptor a second time.
    BackgroundGame(const BackgroundGame&) = delete;
    BackgroundGame& operator=(const BackgroundGame&) = delete;

    // Reads what it writes until `text` shows up or it ends; whether it showed up.
    bool WaitFor(const std::string& text) {
        char buffer[4096];
        // The search covers everything read so far, so a text split between two reads is found,
        // and one that came earlier returns without reading. The read blocks while the game lives
        // and is silent; 0 at the end and -1 on failure both stop the loop.
        for (ssize_t n; said_.find(text) == std::string::npos && (n = read(output_, buffer, sizeof buffer)) > 0;)
            said_.append(buffer, static_cast<size_t>(n));
        return said_.find(text) != std::string::npos;
    }
    void Kill() {
        // Makes a second call, such as the destructor's after an explicit Kill, do nothing.
        // Without it, kill with pid -1 would signal every process the user may signal.
        if (pid_ <= 0) return;
        kill(pid_, SIGKILL);
        // Reaps the child, so once Kill returns the process is gone along with the locks it held.
        waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }
    const std::string& said() const { return said_; }

private:
    pid_t pid_ = -1;
    int output_ = -1;
    std::string said_;
};

// The first copy holds the save; the second must not run on it. Killed, the first lets go.
TEST(Program, ASecondCopyOnTheSameSaveRefusesToRun) {
    testsupport::TempDir dir;
    const std::string store = dir.File("progress.db");
    BackgroundGame first("--headless --frames 100000000 --store " + store, dir);
    // The second copy may start only after this line, or it could take the save first.
    ASSERT_TRUE(first.WaitFor("ProgressStore: opened")) << first.said();

    std::string second;
    EXPECT_EQ(RunProgram("--headless --frames 10 --store " + store, &second), 1);
    EXPECT_NE(second.find("already running with the save " + store), std::string::npos) << second;
    EXPECT_EQ(second.find("ProgressStore: opened"), std::string::npos) << second;

    first.Kill();
    EXPECT_EQ(RunProgram("--headless --frames 10 --store " + store), 0);
}

// Every bad value stops the program with one line saying what is wrong and status 2; a screenshot that
// cannot be written is found out at the end.
TEST(Program, BadValuesExitWithStatusTwoAndSayWhy) {
    testsupport::TempDir dir;
    const std::string store = " --store " + dir.File("p.db");
    // The quotes in the rows are for the shell: '' reaches the program as an empty argument, and
    // the quoted date stays one argument in spite of its space.
    const struct {
        std::string arguments;
        std::string says;
    } cases[] = {
        {"--headless --frames 3 --now garbage" + store, "--now needs a valid local time"},
        {"--headless --frames 3 --now \"2026-02-30 25:61\"" + store, "not '2026-02-30 25:61'"},
        {"--headless --frames 3 --now ''" + store, "--now needs a value, not an empty one"},
        {"--headless --frames 3 --store ''", "--store needs a value, not an empty one"},
        {"--headless --frames 3 --scene ''" + store, "--scene needs a value, not an empty one"},
        {"--frames 3 --screenshot " + dir.File("out.jpg") + store, "ending in .png"},
        {"--frames 3 --screenshot " + dir.File("no-such-folder/out.png") + store, "Cannot save the screenshot"},
        {"--frames 0 --screenshot " + dir.File("none.png") + store, "no screenshot was saved"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments);
        std::string output;
        EXPECT_EQ(RunProgram(c.arguments, &output), 2);
        EXPECT_NE(output.find(c.says), std::string::npos) << output;
    }
    EXPECT_FALSE(std::filesystem::exists(dir.File("out.jpg")));
}

TEST(Options, ParsesEveryOption) {
    std::string error;
    auto o = ParseOptions({"--headless", "--frames", "120", "--screenshot", "a.png", "--scene", "Home", "--store",
                           "/tmp/x.db", "--seed", "42", "--now", "2026-12-21 23:59", "--ads", "empty", "--offline"},
                          &error);
    ASSERT_TRUE(o) << error;
    EXPECT_TRUE(o->headless);
    EXPECT_EQ(o->frames, 120);
    EXPECT_EQ(o->screenshot, "a.png");
    EXPECT_EQ(o->scene, "Home");
    EXPECT_EQ(o->store, "/tmp/x.db");
    EXPECT_EQ(o->seed, 42u);
    EXPECT_EQ(o->now, "2026-12-21 23:59");
    EXPECT_EQ(o->ads, "empty");
    EXPECT_TRUE(o->offline);
    EXPECT_EQ(ParseOptions({}, &error)->ads, "test") << "the default plan";
    EXPECT_FALSE(ParseOptions({"--frames"}, &error));
    EXPECT_EQ(error, "--frames needs a value");
    // The seed is unsigned: -1 has to be refused, not wrapped to a huge number.
    EXPECT_FALSE(ParseOptions({"--seed", "-1"}, &error));
    // Upper-case suffixes and leap days are fine.
    EXPECT_TRUE(ParseOptions({"--screenshot", "Shot.PNG", "--now", "2028-02-29 00:00"}, &error)) << error;
}

TEST(Program, WithoutAnalyticsKeysTheRunWritesItsEventsToTheLogBesideTheSave) {
    testsupport::TempDir dir;
    ASSERT_EQ(RunProgram("--headless --frames 30 --store " + dir.File("p.db")), 0);
    std::ifstream in(dir.File("analytics-events.jsonl"));
    // The extra parentheses round the first iterator keep this from being parsed as a function
    // declaration.
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("\"category\":\"user\""), std::string::npos) << text;
    EXPECT_NE(text.find("\"category\":\"session_end\""), std::string::npos) << "the quit ends the session";
}

// Keys and address from the environment: the run sends its session to that collector, signed, writes
// no local log, and prints neither key nor address.
TEST(Program, AnalyticsKeysAndAddressFromTheEnvironmentSendTheRunsSession) {
    const std::string gameKey = "0fabf4db4fc9e28984e52b5d08b5f9df", secret = "b765d80310f61bfbf7efb17d0b2bdc3273938641";
    testsupport::TestCollector collector(gameKey, secret);
    testsupport::TempDir dir;
    std::string output;
    ASSERT_EQ(RunProgram("--headless --frames 30 --store " + dir.File("p.db"), &output,
                         "KITEDUEL_ANALYTICS_GAME_KEY=" + gameKey + " KITEDUEL_ANALYTICS_SECRET_KEY=" + secret +
                             " KITEDUEL_ANALYTICS_URL=" + collector.url() + "/"),
              0);
    // front() and back() below need a filled list, so the test stops here without two events.
    ASSERT_TRUE(collector.WaitFor([&] { return collector.taken().size() >= 2; }));
    EXPECT_EQ(collector.taken().front()["category"], "user");
    EXPECT_EQ(collector.taken().back()["category"], "session_end");
    EXPECT_EQ(collector.badSignatures.load(), 0);
    EXPECT_FALSE(std::filesystem::exists(dir.File("analytics-events.jsonl")));
    for (const std::string& setting : {gameKey, secret, collector.url().substr(7)})
        EXPECT_EQ(output.find(setting), std::string::npos) << setting;
}

}  // namespace
}  // namespace app
