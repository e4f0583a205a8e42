/*
 * Tests the saved progress against real files, since what counts is what a later run finds there.
 * The tests write through a store, then close it, kill its process, refuse its writes or fill its
 * disk, and afterwards read back through a new store or straight from SQLite. Small helpers
 * prepare a known save, leave a strange journal beside it and read the file past the store. Much
 * depends on when a store is closed, so scopes and temporaries are part of the steps. Tests that
 * need a mounted small disk or the sqlite3 tool skip themselves without it.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/Log.h"
#include "engine/ProgressStore.h"
#include "support/FileSizeLimit.h"
#include "support/ReportingChild.h"
#include "support/SmallDisk.h"
#include "support/TempDir.h"

namespace engine {
namespace {

using testsupport::FileSizeLimit;
using testsupport::SmallDisk;
using testsupport::TempDir;
namespace fs = std::filesystem;

// Reads the bytes unchanged, so two calls can show that a file was not altered. A file that cannot
// be opened reads as empty.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// The player's save, closed cleanly: 1234 coins at level 5, no journal beside it.
void WritePlayersSave(const std::string& path) {
    auto store = ProgressStore::Open(path);
    store->SetInt("TOTAL_COINS", 1234);
    store->SetInt("LEVEL", 5);
}

// Puts the journal of another run's save beside `path`, as a killed run leaves it: every change of `sql`
// in the journal, none folded into a file.
void PutForeignJournal(const TempDir& dir, const std::string& path, const std::string& sql) {
    // The second database stays in the folder under a fixed name, so call this once per folder: a
    // second CREATE TABLE would fail.
    const std::string other = dir.File("other.db");
    sqlite3* db = nullptr;
    // A failed ASSERT leaves this helper, not the test that called it.
    ASSERT_EQ(sqlite3_open(other.c_str(), &db), SQLITE_OK);
    // SQLite normally folds the journal into the file and deletes it when the last connection
    // closes. This setting keeps it there to be copied below.
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    // The table has the layout the store accepts, so that the journal passes for one of a real
    // save. WAL mode must be set before the table is made, or the change would go straight into
    // the file.
    const std::string all =
        "PRAGMA journal_mode=WAL; CREATE TABLE entries (key TEXT PRIMARY KEY NOT NULL, kind "
        "INTEGER NOT NULL, value) WITHOUT ROWID; " +
        sql;
    EXPECT_EQ(sqlite3_exec(db, all.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
    // SQLite looks for a journal under the database's own name plus "-wal", so the copy is taken
    // for the one of `path`.
    fs::copy_file(other + "-wal", path + "-wal");
}

// What the file itself holds for `key` (journal included), read past the store: "" when absent.
std::string InFile(const std::string& path, const std::string& key) {
    // A read-only connection of its own, so the answer does not come from values the store holds
    // in memory.
    sqlite3* db = nullptr;
    std::string value;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* stmt = nullptr;
        sqlite3_prepare_v2(db, "SELECT value FROM entries WHERE key = ?1", -1, &stmt, nullptr);
        // SQLITE_STATIC makes no copy of the key, which is fine as `key` outlives the statement.
        sqlite3_bind_text(stmt, 1, key.c_str(), -1, SQLITE_STATIC);
        // SQLite turns a number into text here, so a stored 3 is compared as "3". The text belongs
        // to the statement and must be copied before it is finalized.
        if (sqlite3_step(stmt) == SQLITE_ROW) value = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        sqlite3_finalize(stmt);
    }
    // Runs after a failed open as well, because SQLite usually hands out a handle even then.
    sqlite3_close(db);
    return value;
}

// A save written and closed, so that its journal is empty when the test opens it again.
std::unique_ptr<ProgressStore> ReopenedSave(const std::string& path) {
    // The temporary store closes at the end of this statement, before the next line opens the file
    // again.
    ProgressStore::Open(path)->SetInt("LEVEL", 1);
    return ProgressStore::Open(path);
}

// Each row is key, kind and value. Kind 1 is what GetInt reads, and both keys also stand in the
// player's save with other values.
constexpr const char* kForeignRun = "INSERT INTO entries VALUES ('TOTAL_COINS', 1, 999999), ('LEVEL', 1, 1);";

TEST(ProgressStore, AbsentKeysAndOtherKindsReadDefaults) {
    auto store = ProgressStore::InMemory();
    EXPECT_EQ(store->GetInt("MISSING"), 0);
    EXPECT_EQ(store->GetFloat("MISSING"), 0.0f);
    EXPECT_EQ(store->GetString("MISSING"), "");
    EXPECT_FALSE(store->Has("MISSING"));
    store->SetInt("COINS", 42);
    store->SetFloat("VOL", 0.5f);
    store->SetString("DAY", "Monday");
    EXPECT_EQ(store->GetInt("COINS"), 42);
    EXPECT_EQ(store->GetFloat("VOL"), 0.5f);
    EXPECT_EQ(store->GetString("DAY"), "Monday");
    // Kinds are not converted into each other: 42 stored as an int reads as 0 when asked for as a
    // float.
    EXPECT_EQ(store->GetFloat("COINS"), 0.0f);
    EXPECT_EQ(store->GetString("COINS"), "");
    EXPECT_EQ(store->GetInt("VOL"), 0);
    EXPECT_EQ(store->GetInt("DAY"), 0);
    EXPECT_TRUE(store->Has("COINS"));
    EXPECT_TRUE(store->Has("DAY"));
    EXPECT_FALSE(store->persistent());
}

TEST(ProgressStore, ValuesSurviveReopenIncludingAwkwardKeysAndTexts) {
    TempDir dir;
    const std::string path = dir.File("progress.db");
    // Quotes, a semicolon and a comment mark would break any statement that had the text pasted
    // into it. It serves as key and as value.
    const std::string quote = "it's \"quoted\"; DROP TABLE entries; --";
    {
        auto store = ProgressStore::Open(path);
        ASSERT_TRUE(store->persistent());
        store->SetInt("LEVEL", 7);
        // A second write to the same key replaces the first, so 8 is expected after reopening.
        store->SetInt("LEVEL", 8);
        store->SetFloat("VOLUME", 0.25f);
        store->SetString(quote, quote);
        store->SetString("EMPTY", "");
        // The smallest int, written as a subtraction because 2147483648 does not fit an int.
        store->SetInt("NEG", -2147483647 - 1);
    }
    auto store = ProgressStore::Open(path);
    EXPECT_EQ(store->GetInt("LEVEL"), 8);
    EXPECT_EQ(store->GetFloat("VOLUME"), 0.25f);
    EXPECT_EQ(store->GetString(quote), quote);
    EXPECT_EQ(store->GetString("EMPTY"), "");
    EXPECT_EQ(store->GetInt("NEG"), -2147483647 - 1);
}

TEST(ProgressStore, AnotherProcessReadsWhatThisOneWrote) {
    TempDir dir;
    const std::string path = dir.File("progress.db");
    // Forks before this process opens a store, as a SQLite connection must not be carried into a
    // child.
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        auto store = ProgressStore::Open(path);
        store->SetInt("TOTAL_COINS", 1234);
        store->SetString("ACCEPT_DAY", "Friday");
        // Ends the child without running destructors, so the store is never closed and the parent
        // must find the values all the same. The exit code tells whether the store had a file at
        // all.
        _exit(store->persistent() ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    auto store = ProgressStore::Open(path);
    EXPECT_EQ(store->GetInt("TOTAL_COINS"), 1234);
    EXPECT_EQ(store->GetString("ACCEPT_DAY"), "Friday");
}

TEST(ProgressStore, KillDuringABurstLosesNoReturnedWrite) {
    TempDir dir;
    const std::string path = dir.File("progress.db");
    testsupport::ReportingChild child([&](int reportFd) {
        Log::SetQuiet(true);
        auto store = ProgressStore::Open(path);
        // Has no end: the child writes until it is killed, so the kill can land at any point of a
        // write.
        for (int i = 1;; ++i) {
            store->SetInt("KEY_" + std::to_string(i), i);
            store->SetInt("LAST", i);
            // Report only after both writes have returned.
            if (write(reportFd, &i, sizeof i) != sizeof i) _exit(1);
        }
    });
    ASSERT_TRUE(child.started());
    int last = 0;
    int reported = 0;
    while (last < 300 && child.Read(&reported)) last = reported;
    // Killed only after 300 reported rounds, unless the child stopped early, which the checks
    // below would show.
    const int status = child.KillAndWait();
    // Drain whatever the child reported before it died: those writes had returned too.
    while (child.Read(&reported)) last = reported;
    // The child must have died by the signal; an exit of its own would mean that a report failed.
    ASSERT_TRUE(WIFSIGNALED(status));

    auto store = ProgressStore::Open(path);
    ASSERT_GE(last, 300);
    // At least, not equal: with 312 reported, the child may have written 313 and died before it
    // could say so.
    EXPECT_GE(store->GetInt("LAST"), last);
    for (int i = 1; i <= last; ++i) ASSERT_EQ(store->GetInt("KEY_" + std::to_string(i)), i) << "write " << i;
}

// A batch reaches the file whole or not at all: killed inside one, the file has none of its writes,
// while writes made before it (and batches already ended) are kept.
TEST(ProgressStore, KillInsideABatchKeepsNoneOfItsWrites) {
    TempDir dir;
    const std::string path = dir.File("progress.db");
    testsupport::ReportingChild child([&](int reportFd) {
        Log::SetQuiet(true);
        auto store = ProgressStore::Open(path);
        store->SetInt("BEFORE", 1);
        {
            // Two nested batches that both end at the brace, the inner one first, so ENDED is
            // committed before the batch that gets killed begins.
            ProgressStore::Batch outer(*store);
            ProgressStore::Batch inner(*store);
            store->SetInt("ENDED", 1);
        }
        // Still open when the kill comes. Its writes are lost with it, those of the finished inner
        // batch below included.
        ProgressStore::Batch open(*store);
        store->SetInt("CLAIM", 1);
        {
            ProgressStore::Batch inner(*store);
            store->SetInt("COINS", 200);
        }
        const int done = 1;
        if (write(reportFd, &done, sizeof done) != sizeof done) _exit(1);
        // Keeps the child inside the batch. Returning would run the destructor of `open` and so
        // end the batch.
        pause();
    });
    int done = 0;
    // Waits until the child is inside the open batch, so that the kill cannot come too early.
    ASSERT_TRUE(child.Read(&done));
    child.KillAndWait();

    Log::Capture quiet;
    auto store = ProgressStore::Open(path);
    EXPECT_EQ(store->GetInt("BEFORE"), 1);
    EXPECT_EQ(store->GetInt("ENDED"), 1);
    EXPECT_FALSE(store->Has("CLAIM"));
    EXPECT_FALSE(store->Has("COINS")) << "an inner batch commits only with the outermost";
}

TEST(ProgressStore, InvalidFilesAreMovedAsideAndAFreshStoreStarts) {
    struct Case {
        const char* name;
        std::string content;
    };
    // The mark at the start of every SQLite file is 16 bytes with a closing zero, which a string
    // literal would drop here, so it is added by hand. With 40 more bytes the "truncated" case has
    // 56, less than the 100 of a full SQLite header.
    const std::string header = std::string("SQLite format 3") + '\0';
    const std::vector<Case> cases = {
        {"garbage", "this is not a database at all, just some bytes of a broken save\n"},
        {"truncated", header + std::string(40, '\x01')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string path = dir.File("progress.db");
        // The temporary stream is flushed and closed at the end of the statement, before the store
        // opens the file.
        std::ofstream(path, std::ios::binary) << c.content;
        Log::Capture capture;
        auto store = ProgressStore::Open(path);
        EXPECT_TRUE(store->persistent());
        EXPECT_TRUE(capture.Contains("moved it to " + path + ".corrupt-"));
        store->SetInt("LEVEL", 3);
        // Finds the moved file by the start of its name and counts, so that a second copy would be
        // noticed too.
        int asideFiles = 0;
        for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
            if (entry.path().filename().string().find("progress.db.corrupt-") == 0) {
                ++asideFiles;
                std::ifstream in(entry.path(), std::ios::binary);
                std::string kept((std::istreambuf_iterator<char>(in)), {});
                EXPECT_EQ(kept, c.content) << "the bad file is kept as it was";
            }
        EXPECT_EQ(asideFiles, 1);
        // Opens a second store while the first is still open, which Open allows, and so reads what
        // was written and not what the first one remembers.
        EXPECT_EQ(ProgressStore::Open(path)->GetInt("LEVEL"), 3);
    }
}

// SQLite replays any journal it finds beside the file and cannot tell whose it is: the store keeps the
// file and the journal as they were, and says where.
TEST(ProgressStore, AJournalLeftBesideTheSaveIsCopiedWithItBeforeItIsReplayed) {
    TempDir dir;
    const std::string path = dir.File("progress.db");
    WritePlayersSave(path);
    PutForeignJournal(dir, path, kForeignRun);
    // Both must be read before the store opens, because replaying the journal changes them.
    const std::string save = ReadFile(path), journal = ReadFile(path + "-wal");
    Log::Capture capture;
    auto store = ProgressStore::Open(path);
    EXPECT_EQ(store->GetInt("TOTAL_COINS"), 999999) << "the journal was replayed";
    const std::string copy = path + ".before-recovery";
    EXPECT_TRUE(capture.Contains("kept a copy of both as " + copy + " and " + copy + "-wal"));
    EXPECT_EQ(ReadFile(copy), save);
    EXPECT_EQ(ReadFile(copy + "-wal"), journal);
}

// A journal whose replay makes the file invalid: what is moved aside is the file and the journal as they
// were, not the file with the journal folded into it.
TEST(ProgressStore, AnInvalidFileIsMovedAsideWithItsJournalUnfolded) {
    TempDir dir;
    const std::string path = dir.File("progress.db");
    WritePlayersSave(path);
    // The extra table is in the journal alone, so the file by itself is valid and becomes invalid
    // through the replay.
    PutForeignJournal(dir, path, std::string(kForeignRun) + " CREATE TABLE junk (x);");
    const std::string save = ReadFile(path), journal = ReadFile(path + "-wal");
    Log::Capture capture;
    auto store = ProgressStore::Open(path);
    EXPECT_TRUE(store->persistent());
    EXPECT_EQ(store->GetInt("TOTAL_COINS"), 0) << "a fresh store, with no journal replayed into it";
    EXPECT_TRUE(capture.Contains("is not a valid store (unexpected table or index 'junk')"));
    // The log names where the file went.
    std::string aside;
    // Cuts the path out of the message. "moved it to " has 12 characters: found at 40, the path
    // begins at 52, and if " and started" is found at 90 the path is 38 long.
    for (const Log::Line& line : capture.lines())
        if (size_t at = line.text.find("moved it to "); at != std::string::npos)
            aside = line.text.substr(at + 12, line.text.find(" and started") - at - 12);
    ASSERT_FALSE(aside.empty());
    EXPECT_EQ(ReadFile(aside), save);
    EXPECT_EQ(ReadFile(aside + "-wal"), journal);
    // Without the journal, the moved file still opens as the player's save.
    const std::string alone = dir.File("alone.db");
    // Copies the file without its journal, so nothing is replayed and the player's 1234 coins and
    // level 5 show again.
    fs::copy_file(aside, alone);
    auto players = ProgressStore::Open(alone);
    EXPECT_EQ(players->GetInt("TOTAL_COINS"), 1234);
    EXPECT_EQ(players->GetInt("LEVEL"), 5);
}

// One holder per save, also when the file was moved aside: the lock is on the file now at the path.
TEST(ProgressStore, AnExclusiveSaveHasOneHolderAtATime) {
    for (const bool invalid : {false, true}) {
        SCOPED_TRACE(invalid ? "invalid file" : "fresh file");
        TempDir dir;
        const std::string path = dir.File("progress.db");
        // Makes the store replace the file while opening, so the lock has to end up on the new
        // file and not on the one moved away.
        if (invalid) std::ofstream(path) << "not a save";
        auto first = ProgressStore::OpenExclusive(path);
        ASSERT_NE(first, nullptr);
        EXPECT_TRUE(first->persistent());
        // The second holder is refused even within the same process.
        EXPECT_EQ(ProgressStore::OpenExclusive(path), nullptr);
        first.reset();
        // Works once the first holder is gone, which shows that the lock ends with its store.
        EXPECT_NE(ProgressStore::OpenExclusive(path), nullptr);
    }
}

TEST(ProgressStore, WrongSchemaIsMovedAside) {
    TempDir dir;
    const std::string path = dir.File("progress.db");
    // A sound SQLite file whose table has the expected name but the wrong columns. The single
    // quotes keep the shell from splitting the path and the SQL.
    const std::string make = "sqlite3 '" + path + "' 'CREATE TABLE entries (a, b); INSERT INTO entries VALUES (1, 2);'";
    // The shell reports with a nonzero status when the tool is not found.
    if (std::system("command -v sqlite3 >/dev/null") != 0) GTEST_SKIP() << "sqlite3 CLI not installed";
    ASSERT_EQ(std::system(make.c_str()), 0);
    Log::Capture capture;
    auto store = ProgressStore::Open(path);
    EXPECT_TRUE(store->persistent());
    EXPECT_TRUE(capture.Contains("is not a valid store"));
    // "a" is a column of the old table and not a key, so the fresh store gives the default.
    EXPECT_EQ(store->GetInt("a"), 0);
}

TEST(ProgressStore, UnwritableFolderRunsInMemoryAndSaysSo) {
    Log::Capture capture;
    // No folder can be made under /proc, not even by root, so the open fails for whoever runs the
    // test.
    auto store = ProgressStore::Open("/proc/kiteduel-no-such-folder/progress.db");
    EXPECT_FALSE(store->persistent());
    EXPECT_TRUE(capture.Contains("running in memory"));
    store->SetInt("LEVEL", 2);
    EXPECT_EQ(store->GetInt("LEVEL"), 2);
}

TEST(ProgressStore, FailedWritesAreKeptUntilAWriteWorksOrTheStoreCloses) {
    TempDir dir;
    const std::string path = dir.File("progress.db");
    Log::Capture capture;
    auto store = ReopenedSave(path);
    {
        // Writes to the file fail while this object lives and work again after the brace.
        FileSizeLimit refuse(1);
        store->SetInt("LEVEL", 2);
        store->SetString("DAY", "Monday");
        store->SetInt("LEVEL", 3);
        EXPECT_EQ(store->saveTrouble(), ProgressStore::SaveTrouble::kWriteFails);
        // Counts keys and not writes: LEVEL was set twice and DAY once, which makes 2.
        EXPECT_EQ(store->unsavedKeys(), 2u);
        EXPECT_EQ(store->GetInt("LEVEL"), 3);
    }
    // The file still has the value from ReopenedSave, while the store already answers with 3.
    EXPECT_EQ(InFile(path, "LEVEL"), "1");
    // Three writes failed but the log has one line, so a lasting fault does not flood it.
    EXPECT_EQ(capture.Count("could not save"), 1);
    EXPECT_FALSE(capture.Contains("disk full"));

    // Any later write that works takes the waiting ones with it.
    store->SetInt("COINS", 5);
    EXPECT_EQ(store->saveTrouble(), ProgressStore::SaveTrouble::kNone);
    EXPECT_EQ(store->unsavedKeys(), 0u);
    EXPECT_EQ(InFile(path, "LEVEL"), "3");
    EXPECT_EQ(InFile(path, "DAY"), "Monday");
    EXPECT_TRUE(capture.Contains("works again"));

    // With no later write, closing writes them.
    {
        FileSizeLimit refuse(1);
        // Fails and stays waiting. The limit is gone before the store is reset, so closing can
        // write the 4.
        store->SetInt("LEVEL", 4);
    }
    store.reset();
    EXPECT_EQ(ProgressStore::Open(path)->GetInt("LEVEL"), 4);
}

TEST(ProgressStore, AJournalThatFillsTheDiskIsCutAndTheWriteTriedAgain) {
    SmallDisk disk(320 * 1024);
    if (!disk.mounted()) GTEST_SKIP() << disk.why();
    const std::string path = disk.File("progress.db");
    auto store = ReopenedSave(path);
    // Rewrites of one key: each adds a page to the journal, none grows the file.
    for (int level = 2; level <= 40; ++level) store->SetInt("LEVEL", level);
    // Makes sure there is something to cut. The loop makes 39 rewrites, which at SQLite's default
    // page of 4096 bytes is about 160,000 bytes of journal.
    ASSERT_GT(fs::file_size(path + "-wal"), 100'000u);
    disk.Fill();
    // With the rest of the disk taken, room for this write can come only from the journal itself.
    store->SetInt("LEVEL", 41);
    EXPECT_EQ(store->saveTrouble(), ProgressStore::SaveTrouble::kNone);
    EXPECT_EQ(InFile(path, "LEVEL"), "41");
    // A small journal shows that it was cut, and not merely that the write found some space.
    EXPECT_LT(fs::file_size(path + "-wal"), 20'000u);
}

TEST(ProgressStore, AFullDiskSaysSoAndTheFirstWriteWithRoomSavesEverything) {
    SmallDisk disk(128 * 1024);
    if (!disk.mounted()) GTEST_SKIP() << disk.why();
    const std::string path = disk.File("progress.db");
    Log::Capture capture;
    auto store = ReopenedSave(path);
    disk.Fill();
    store->SetInt("LEVEL", 2);
    store->SetInt("COINS", 50);
    store->SetString("DAY", "Monday");
    EXPECT_EQ(store->saveTrouble(), ProgressStore::SaveTrouble::kDiskFull);
    // One line for the whole trouble, though three writes failed.
    EXPECT_EQ(capture.Count("disk full"), 1);
    EXPECT_EQ(store->unsavedKeys(), 3u);

    disk.Free();
    // A write of a new key, after which the three waiting keys must be in the file as well.
    store->SetInt("TAP_TAP_HINT", 1);
    EXPECT_EQ(store->saveTrouble(), ProgressStore::SaveTrouble::kNone);
    // InFile gives text, so the numbers are compared as strings.
    for (const auto& [key, value] :
         {std::pair{"LEVEL", "2"}, {"COINS", "50"}, {"DAY", "Monday"}, {"TAP_TAP_HINT", "1"}})
        EXPECT_EQ(InFile(path, key), value) << key;
}

TEST(ProgressStore, ASaveOnADiskFullAtStartShowsItsProgressAndIsWrittenOnceThereIsRoom) {
    SmallDisk disk(128 * 1024);
    if (!disk.mounted()) GTEST_SKIP() << disk.why();
    const std::string path = disk.File("progress.db");
    WritePlayersSave(path);
    disk.Fill();
    Log::Capture capture;
    // Opening has to succeed although nothing can be written: a null here would mean that another
    // holder has the save.
    auto store = ProgressStore::OpenExclusive(path);
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(store->GetInt("TOTAL_COINS"), 1234);
    EXPECT_EQ(store->GetInt("LEVEL"), 5);
    // The trouble is known right after opening, before the test has set anything.
    EXPECT_EQ(store->saveTrouble(), ProgressStore::SaveTrouble::kDiskFull);
    EXPECT_EQ(capture.Count("disk full"), 1);
    // Held in memory for now. The write of TOTAL_COINS after the disk is freed must bring it into
    // the file.
    store->SetInt("LEVEL", 6);

    disk.Free();
    store->SetInt("TOTAL_COINS", 1300);
    EXPECT_TRUE(store->persistent());
    EXPECT_EQ(store->saveTrouble(), ProgressStore::SaveTrouble::kNone);
    EXPECT_EQ(InFile(path, "LEVEL"), "6");
    EXPECT_EQ(InFile(path, "TOTAL_COINS"), "1300");
}

TEST(ProgressStore, SqliteCommandLineReadsTheFile) {
    if (std::system("command -v sqlite3 >/dev/null") != 0) GTEST_SKIP() << "sqlite3 CLI not installed";
    TempDir dir;
    const std::string path = dir.File("progress.db");
    // The temporary store closes at the end of the statement, before the tool opens the file.
    ProgressStore::Open(path)->SetInt("TOTAL_COINS", 77);
    // The SQL stands in double quotes for the shell, so that the single quotes around the key
    // reach SQLite.
    const std::string cmd = "sqlite3 '" + path + "' \"SELECT value FROM entries WHERE key = 'TOTAL_COINS'\"";
    FILE* out = popen(cmd.c_str(), "r");
    ASSERT_NE(out, nullptr);
    char buffer[64] = {};
    ASSERT_NE(fgets(buffer, sizeof buffer, out), nullptr);
    EXPECT_EQ(pclose(out), 0);
    // fgets keeps the line's end, so the newline is part of the expected text.
    EXPECT_EQ(std::string(buffer), "77\n");
}

}  // namespace
}  // namespace engine
