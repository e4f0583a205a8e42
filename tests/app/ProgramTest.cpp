#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/Options.h"
#include "support/Program.h"
#include "support/TempDir.h"
#include "support/TestCollector.h"

namespace app {
namespace {

using testsupport::ProgramCommand;
using testsupport::RunProgram;

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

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
    std::filesystem::create_directory(dir.File("taken.png"));  // a folder where the picture would go
    const std::string store = " --store " + dir.File("p.db");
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
        {"--frames 3 --screenshot " + dir.File("no-such-folder/out.png") + store, "there is no folder"},
        {"--frames 3 --screenshot " + dir.File("taken.png") + store, "Cannot save the screenshot"},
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

// However its path is spelled, no output goes over the save, its journal or the analytics files beside
// it: the run is refused before the save is opened, and every one of them is left as it was.
TEST(Program, AnOutputOverTheSaveOrTheAnalyticsFilesIsRefusedAndTheyAreKept) {
    namespace fs = std::filesystem;
    testsupport::TempDir dir;
    const std::string save = dir.File("p.db"), store = " --store " + save;
    ASSERT_EQ(RunProgram("--headless --frames 10" + store), 0);
    fs::create_symlink(save, dir.File("link.db"));
    fs::create_hard_link(save, dir.File("hard.db"));
    fs::create_symlink(save + "-wal", dir.File("to-journal"));  // points nowhere until the save is open
    fs::create_directory(dir.File("r"));
    const std::string kept[] = {save, dir.File("analytics-queue.db"), dir.File("analytics-events.jsonl")};
    std::vector<std::string> before;
    for (const std::string& file : kept) before.push_back(ReadFile(file));
    ASSERT_FALSE(before[0].empty());

    const struct {
        std::string arguments, says;
    } cases[] = {
        {"--record " + save + store, "would write over the save " + save},
        {"--record " + dir.path().string() + "/./p.db" + store, "the save " + save},
        {"--record " + dir.File("link.db") + store, "the save " + save},
        {"--record " + dir.File("hard.db") + store, "the save " + save},
        {"--record " + dir.File("to-journal") + store, "the save " + save + "-wal"},
        {"--record " + save + "-shm" + store, "the save " + save + "-shm"},
        {"--record " + dir.File("analytics-queue.db") + store, "the analytics queue"},
        {"--autopilot --record " + dir.File("analytics-events.jsonl") + store, "the analytics event log"},
        {"--screenshot " + dir.path().string() + "/./s.png --store " + dir.File("s.png"), "the save"},
        {"--simulate 1 --report " + dir.File("r") + " --store " + dir.File("r/plays.csv"), "the save"},
        {"--simulate 1 --report " + save + store, "is a file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments);
        std::string output;
        EXPECT_EQ(RunProgram("--headless --frames 3 " + c.arguments, &output), 2);
        EXPECT_NE(output.find(c.says), std::string::npos) << output;
        EXPECT_EQ(output.find("ProgressStore: opened"), std::string::npos) << output;
    }
    for (size_t i = 0; i < std::size(kept); ++i) EXPECT_EQ(ReadFile(kept[i]), before[i]) << kept[i];
    EXPECT_FALSE(fs::exists(dir.File("r/plays.csv")));
}

// A recording whose lines did not all reach the disk is no recording: it says so, with status 2.
TEST(Program, ARecordingThatCouldNotBeWrittenWholeFailsTheRun) {
    if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full to fill";
    testsupport::TempDir dir;
    std::string output;
    EXPECT_EQ(RunProgram("--headless --frames 30 --record /dev/full --store " + dir.File("p.db"), &output), 2);
    EXPECT_NE(output.find("Cannot write the session file '/dev/full': No space left on device"), std::string::npos)
        << output;
    EXPECT_EQ(output.find("Session recorded"), std::string::npos) << output;
}

// A bad file or scene on the command line is refused before the save is looked at: the save the environment
// names is not created, and a copy of the game running on it does not hide what is wrong with the file.
TEST(Program, BadInputFilesAreRefusedBeforeTheSaveIsOpened) {
    testsupport::TempDir dir;
    const std::string save = dir.File("progress.db");
    std::ofstream(dir.File("junk.session")) << "not a session\n";
    std::ofstream(dir.File("bad.json")) << "{";
    std::ofstream(dir.File("typo.json")) << R"({"fil": 1})";
    std::ofstream(dir.File("solid.session"))
        << R"({"format":"kiteduel-session","version":1,"seed":1,"clock":0,"width":1920,"height":1080,)"
        << R"("scene":"","ads":"solid","offline":false,"store":{}})"
        << "\nf 0 0x0p+0 00\nend 1 0\n";
    const struct {
        std::string arguments, says;
    } cases[] = {
        {"--replay " + dir.File("none.session"), "Cannot read the session file"},
        {"--replay " + dir.File("junk.session"), "is not a recorded session"},
        {"--replay " + dir.File("solid.session"), "not 'solid'"},
        {"--ads " + dir.File("none.json"), "or a readable JSON file"},
        {"--ads " + dir.File("bad.json"), "not valid JSON"},
        {"--ads " + dir.File("typo.json"), "unknown key 'fil'"},
        {"--scene NoSuchScene", "Unknown scene 'NoSuchScene'"},
        {"--record " + dir.File("none/run.session"), "there is no folder"},
        {"--screenshot " + dir.File("junk.session/shot.png"), "there is no folder"},
    };
    const std::string environment = "KITEDUEL_STORE=" + save;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments);
        std::string output;
        EXPECT_EQ(RunProgram("--headless --frames 3 " + c.arguments, &output, environment), 2);
        EXPECT_NE(output.find(c.says), std::string::npos) << output;
        EXPECT_FALSE(std::filesystem::exists(save)) << output;
    }
    BackgroundGame first("--headless --frames 100000000 --store " + save, dir);
    ASSERT_TRUE(first.WaitFor("ProgressStore: opened")) << first.said();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments);
        std::string output;
        EXPECT_EQ(RunProgram("--headless --frames 3 " + c.arguments, &output, environment), 2);
        EXPECT_NE(output.find(c.says), std::string::npos) << output;
        EXPECT_EQ(output.find("already running"), std::string::npos) << output;
    }
}

// What cannot be a plan, a policy or a session: a FIFO (which hung the game), a folder, a file far too
// large, a file nested deep enough to cost the stack. One line each, and status 2.
TEST(Program, InputsThatAreNoFilesOrTooLargeOrTooDeepAreRefused) {
    testsupport::TempDir dir;
    ASSERT_EQ(mkfifo(dir.File("fifo").c_str(), 0600), 0);
    std::ofstream(dir.File("big.json"));
    std::filesystem::resize_file(dir.File("big.json"), 5 * 1024 * 1024);
    std::ofstream(dir.File("big.session"));
    std::filesystem::resize_file(dir.File("big.session"), 40 * 1024 * 1024);
    std::ofstream(dir.File("deep.json")) << R"({"fill": )" << std::string(100000, '[') << std::string(100000, ']')
                                         << "}";
    std::ofstream(dir.File("deep-policy.json"))
        << R"({"why": {"a": )" << std::string(20000, '[') << std::string(20000, ']') << "}}";
    const struct {
        std::string arguments, says;
    } cases[] = {
        {"--ads " + dir.File("fifo"), "(not a regular file)"},
        {"--replay " + dir.File("fifo"), "not a regular file"},
        {"--ads " + dir.path().string(), "(not a regular file)"},
        {"--ads " + dir.File("big.json"), "(larger than 4 MB)"},
        {"--replay " + dir.File("big.session"), "larger than 32 MB"},
        {"--ads " + dir.File("deep.json"), "nested deeper than 8 levels"},
        {"--ads-policy " + dir.File("fifo"), "--ads-policy needs a readable JSON file"},
        {"--compare-policy " + dir.File("fifo"), "--compare-policy needs a readable JSON file"},
        {"--ads-policy " + dir.File("deep-policy.json"), "nested deeper than 2 levels"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments);
        std::string output;
        // Under a time limit: a game that waits on the FIFO fails its case instead of stalling the tests.
        EXPECT_EQ(RunProgram("--headless --frames 3 --store :memory: " + c.arguments, &output, "timeout 30"), 2);
        EXPECT_NE(output.find(c.says), std::string::npos) << output;
    }
}

// A replay without --frames ends with its recording's last frame: that is the one its screenshot shows.
TEST(Program, AReplaysScreenshotIsItsLastFrame) {
    testsupport::TempDir dir;
    const std::string session = dir.File("play.session"), png = dir.File("last.png");
    std::string output;
    ASSERT_EQ(RunProgram("--headless --frames 20 --record " + session + " --store " + dir.File("p.db"), &output), 0)
        << output;
    ASSERT_EQ(RunProgram("--replay " + session + " --screenshot " + png, &output), 0) << output;
    EXPECT_NE(output.find("Replay matched its recording: 21 frames"), std::string::npos) << output;
    EXPECT_EQ(ReadFile(png).substr(1, 3), "PNG");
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

// A build that asks for consent keeps nothing of a first run until the player answers: a run that ends
// with the card still up (an app-open ad and the home screen's events behind it) leaves no line.
TEST(Program, AFirstRunThatAsksForConsentKeepsNoEventBeforeTheAnswer) {
    testsupport::TempDir dir;
    ASSERT_EQ(RunProgram("--headless --frames 600 --ads ready --store " + dir.File("p.db"), nullptr,
                         "KITEDUEL_ASK_CONSENT=1"),
              0);
    std::ifstream in(dir.File("analytics-events.jsonl"));
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text, "");
}

// Keys and address from the environment: the run sends its session to that collector, signed, writes
// no local log, and prints neither key nor address.
TEST(Program, AnalyticsKeysAndAddressFromTheEnvironmentSendTheRunsSession) {
    const std::string gameKey = "0f1e2d3c4b5a69788796a5b4c3d2e1f0", secret = "b7c6d5e4f3a2b1c0d9e8f7a6b5c4d3e2f1a0b9c8";
    testsupport::TestCollector collector(gameKey, secret);
    testsupport::TempDir dir;
    std::string output;
    ASSERT_EQ(RunProgram("--headless --frames 30 --store " + dir.File("p.db"), &output,
                         "KITEDUEL_ANALYTICS_GAME_KEY=" + gameKey + " KITEDUEL_ANALYTICS_SECRET_KEY=" + secret +
                             " KITEDUEL_ANALYTICS_URL=" + collector.url() + "/"),
              0);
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
