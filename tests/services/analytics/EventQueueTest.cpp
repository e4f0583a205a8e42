/*
 * Exercises the on-disk event queue through its public calls: adding, reading oldest first,
 * removing, trimming by count and age, recovery from a bad file, and checkpointing. Tests that
 * need a file work in a temporary directory of their own, and several close and reopen the queue
 * to see what was really stored. Where the queue acts by itself, such as dropping events or moving
 * a file aside, a log capture opened beforehand checks that it said so.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/Log.h"
#include "engine/ProgressStore.h"
#include "services/analytics/EventQueue.h"
#include "support/TempDir.h"

namespace services {
namespace {

std::vector<int64_t> Times(const std::vector<EventQueue::Row>& rows) {
    std::vector<int64_t> out;
    for (const auto& r : rows) out.push_back(r.clientTs);
    return out;
}

TEST(EventQueue, KeepsEventsAcrossReopeningOldestFirstUntilRemoved) {
    testsupport::TempDir dir;
    const std::string path = dir.File("queue.db");
    {
        // The inner scope destroys this queue before the path is opened again, so the checks below
        // read what the file kept.
        auto q = EventQueue::Open(path, {});
        for (int64_t t = 1; t <= 5; ++t) EXPECT_TRUE(q->Add(t, "{}"));
        q->SetValue("user_id", "u-1");
    }
    auto q = EventQueue::Open(path, {});
    EXPECT_TRUE(q->persistent());
    EXPECT_EQ(q->size(), 5u);
    EXPECT_EQ(q->Value("user_id"), "u-1");
    std::vector<EventQueue::Row> rows = q->Oldest(3);
    EXPECT_EQ(Times(rows), (std::vector<int64_t>{1, 2, 3}));
    // Removes the first and third rows but not the second, which shows that removal goes by id and
    // not by everything up to a point.
    q->Remove({rows[0].id, rows[2].id});
    EXPECT_EQ(Times(q->Oldest(10)), (std::vector<int64_t>{2, 4, 5}));
    EXPECT_EQ(q->size(), 3u);
}

TEST(EventQueue, CapsDropTheOldestAndSaySo) {
    engine::Log::Capture log;
    auto q = EventQueue::Open("", {.maxEvents = 10, .maxAgeSeconds = 100});
    // The eleventh add passes the cap of 10 and trims the queue to 9, so 11 - 9 = 2 events go,
    // those with times 1 and 2.
    for (int64_t t = 1; t <= 11; ++t) q->Add(t, "{}");
    EXPECT_EQ(q->size(), 9u) << "down to nine tenths of the cap";
    EXPECT_EQ(q->Oldest(1)[0].clientTs, 3);
    EXPECT_TRUE(log.Contains("dropped the 2 oldest"));
    // At time 105 events 3 and 4 are 102 s and 101 s old and go. Event 5 is exactly 100 s old and
    // stays.
    EXPECT_EQ(q->DropExpired(105), 2u) << "events 3 and 4 are past 100 s";
    EXPECT_EQ(q->Oldest(1)[0].clientTs, 5);
    EXPECT_TRUE(log.Contains("dropped 2 events older than"));
}

TEST(EventQueue, AFileThatIsNotAQueueIsMovedAsideAndAFreshOneStarts) {
    // Each spoil function leaves a different unusable file at the path before the queue under test
    // opens it.
    struct Case {
        const char* what;
        std::function<void(const std::string&)> spoil;
    } cases[] = {
        {"garbage bytes", [](const std::string& p) { std::ofstream(p) << std::string(4096, 'x'); }},
        {"the save store", [](const std::string& p) { engine::ProgressStore::Open(p)->SetInt("M_LEVEL_NO", 3); }},
        {"a queue cut short",
         [](const std::string& p) {
             {
                 // This queue must be closed before its file is measured and cut in half, hence
                 // the scope around it.
                 auto q = EventQueue::Open(p, {});
                 for (int i = 0; i < 2000; ++i) q->Add(i, std::string(200, 'e'));
             }
             std::filesystem::resize_file(p, std::filesystem::file_size(p) / 2);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::TempDir dir;
        const std::string path = dir.File("queue.db");
        c.spoil(path);
        // Opened after spoiling, so that only lines from the recovering Open can satisfy the
        // check.
        engine::Log::Capture log;
        auto q = EventQueue::Open(path, {});
        EXPECT_TRUE(q->persistent());
        EXPECT_TRUE(q->Add(1, "{}"));
        EXPECT_EQ(q->size(), 1u);
        int aside = 0;
        // Counts names that start with the prefix, since find() returns 0 only for a match at the
        // very beginning.
        for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
            aside += entry.path().filename().string().find("queue.db.corrupt-") == 0;
        EXPECT_GE(aside, 1);
        EXPECT_TRUE(log.Contains("is not a valid event queue"));
    }
}

// Adds never copy the journal into the file, however long it grows: that copy is the sender's
// checkpoint, off the game's thread. Every add is still in the queue, before and after it.
TEST(EventQueue, AddsLeaveTheCheckpointToTheSender) {
    testsupport::TempDir dir;
    const std::string path = dir.File("queue.db");
    const std::string body(2000, 'e');
    auto q = EventQueue::Open(path, {});
    // 3000 bodies of 2000 bytes make 6,000,000 bytes. The file must stay below 1,048,576 before
    // the checkpoint and exceed 5,242,880 after it.
    for (int i = 0; i < 3000; ++i) ASSERT_TRUE(q->Add(i, body));
    EXPECT_LT(std::filesystem::file_size(path), 1u << 20) << "6 MB of adds, none copied into the file";
    q->Checkpoint();
    EXPECT_GT(std::filesystem::file_size(path), 5u << 20);
    // Closes the queue first, so the count below comes from a fresh Open.
    q.reset();
    EXPECT_EQ(EventQueue::Open(path, {})->size(), 3000u);
}

}  // namespace
}  // namespace services
