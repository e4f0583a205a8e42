#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/Options.h"
#include "support/TempDir.h"

namespace app {
namespace {

// Runs the game with no display. Leak checks are off for the child under the sanitizer build: the GL
// driver SDL loads and unloads leaves allocations LeakSanitizer cannot attribute to any module.
int RunProgram(const std::string& arguments) {
    const std::string cmd =
        std::string("env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER LSAN_OPTIONS=detect_leaks=0 ") +
        KITEDUEL_BINARY + " " + arguments + " >/dev/null 2>&1";
    int status = std::system(cmd.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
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
    EXPECT_EQ(std::string(magic + 1, 3), "PNG");
    EXPECT_GT(std::filesystem::file_size(png), 1000u);
}

TEST(Program, BadOptionsAndUnknownScenesFail) {
    EXPECT_EQ(RunProgram("--frames lots"), 2);
    EXPECT_EQ(RunProgram("--bogus"), 2);
    EXPECT_EQ(RunProgram("--headless --frames 1 --scene NoSuchScene --store :memory:"), 2);
    EXPECT_EQ(RunProgram("--help"), 0);
}

TEST(Options, ParsesEveryOption) {
    std::string error;
    auto o = ParseOptions({"--headless", "--frames", "120", "--screenshot", "a.png", "--scene", "Home", "--store",
                           "/tmp/x.db", "--seed", "42", "--now", "2026-12-21 23:59"},
                          &error);
    ASSERT_TRUE(o) << error;
    EXPECT_TRUE(o->headless);
    EXPECT_EQ(o->frames, 120);
    EXPECT_EQ(o->screenshot, "a.png");
    EXPECT_EQ(o->scene, "Home");
    EXPECT_EQ(o->store, "/tmp/x.db");
    EXPECT_EQ(o->seed, 42u);
    EXPECT_EQ(o->now, "2026-12-21 23:59");
    EXPECT_FALSE(ParseOptions({"--frames"}, &error));
    EXPECT_EQ(error, "--frames needs a value");
    EXPECT_FALSE(ParseOptions({"--seed", "-1"}, &error));
}

}  // namespace
}  // namespace app
