/*
 * Makes saves to a real file fail and checks when the notice appears, how often, and with which
 * text. Open creates the store on a path and loads a scene holding the notice. A test then writes
 * a key and runs a frame, after which the notice reflects how the save went.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/GameObject.h"
#include "engine/ui/Text.h"
#include "game/frontend/SaveNotice.h"
#include "scenes/SaveNoticeObject.h"
#include "support/FileSizeLimit.h"
#include "support/HeadlessRunner.h"
#include "support/SmallDisk.h"
#include "support/TempDir.h"

namespace game {
namespace {

using testsupport::FileSizeLimit;

// The notice over a save at `path`, in a scene of its own.
class SaveNoticeTest : public ::testing::Test {
protected:
    void Open(const std::string& path) {
        store = engine::ProgressStore::Open(path);
        engine.Provide<engine::ProgressStore>(store.get());
        engine.RegisterScene("Menu", scenes::AddSaveNotice);
        engine.LoadScene("Menu");
        run.Frames(1);
    }
    // Dereferences the instance unchecked, so a test has to call Open first.
    SaveNotice& notice() { return *SaveNotice::instance; }
    bool shown() { return notice().Callout.get()->activeInHierarchy(); }
    std::string text() { return notice().Callout_Text.get()->text; }

    std::unique_ptr<engine::ProgressStore> store;
    engine::Engine engine;
    testsupport::HeadlessRunner run{engine};
};

TEST_F(SaveNoticeTest, ComesUpOnceWhileSavingFailsAndAgainAfterItWorkedInBetween) {
    testsupport::TempDir dir;
    Open(dir.File("progress.db"));
    store->SetInt("LEVEL", 1);
    run.Frames(2);
    EXPECT_FALSE(shown());
    {
        // The limit lasts until the end of this block, so the write to COINS after it succeeds.
        FileSizeLimit refuse(1);
        store->SetInt("LEVEL", 2);
        run.Frames(1);
        EXPECT_TRUE(shown());
        EXPECT_EQ(text(), SaveNotice::kFailingText);
        // Writes go on failing; the notice has said it and goes.
        for (int level = 3; level < 10; ++level) {
            store->SetInt("LEVEL", level);
            run.Seconds(1.0);
        }
        EXPECT_FALSE(shown());
        EXPECT_EQ(notice().notices(), 1);
    }
    // This successful save ends the first run of failures. Without it the next failure would count
    // as part of that run and notices() would stay at 1.
    store->SetInt("COINS", 5);
    run.Frames(1);
    FileSizeLimit refuse(1);
    store->SetInt("COINS", 6);
    run.Frames(1);
    EXPECT_TRUE(shown());
    EXPECT_EQ(notice().notices(), 2);
}

TEST_F(SaveNoticeTest, AFullDiskIsNamed) {
    testsupport::SmallDisk disk(128 * 1024);
    if (!disk.mounted()) GTEST_SKIP() << disk.why();
    Open(disk.File("progress.db"));
    // Filled only after Open, so the store is created while there is still room and the write
    // below is what meets the full disk.
    disk.Fill();
    store->SetInt("LEVEL", 2);
    run.Frames(1);
    EXPECT_TRUE(shown());
    EXPECT_EQ(text(), SaveNotice::kDiskFullText);
}

}  // namespace
}  // namespace game
