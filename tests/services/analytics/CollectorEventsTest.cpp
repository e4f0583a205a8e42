/*
 * Checks what goes out to the collector, from single ad events to a whole batch. The tests call
 * free functions directly and look at the returned bytes or JSON, so no client, queue or network
 * takes part. The batch test feeds hand-written queue rows to EventsBody, parses the body back and
 * compares it with the id lists returned beside it.
 */
#include <gtest/gtest.h>

#include <limits>

#include "services/analytics/CollectorEvents.h"
#include "services/analytics/Signing.h"

namespace services {
namespace {

TEST(CollectorWire, SignatureIsTheBase64HmacSha256OfTheBytes) {
    // The published HMAC-SHA256 example: key "key", the quick brown fox.
    EXPECT_EQ(SignatureOf("The quick brown fox jumps over the lazy dog", "key"),
              "97yD9DBThCSxMpjmqm+xQ+9NWaFJRhdZl0edvC0aPNg=");
    const std::string gz = Gzip("[{\"category\":\"user\"}]");
    // An ASSERT, because the reads below index into these bytes. A gzip member has at least a
    // 10-byte header and an 8-byte trailer.
    ASSERT_GE(gz.size(), 18u);
    EXPECT_EQ(uint8_t(gz[0]), 0x1f) << "a gzip header, not a bare deflate stream";
    EXPECT_EQ(uint8_t(gz[1]), 0x8b);
}

TEST(CollectorWire, AdSdkNameKeepsOnlyLowercaseLettersAndDigitsAndThePlacementStaysAsGiven) {
    struct Case {
        const char* name;
        const char* sdkName;
    } cases[] = {{"AAA_INS_ADS_CALL", "aaainsadscall"},
                 {"Orvo_ADS_Show", "orvoadsshow"},
                 {"R_RWD_SHOW_1_Admob", "rrwdshow1admob"},
                 {"FF_INS_FAIL_10_Admob_3", "ffinsfail10admob3"},
                 {"WELCOME BONUS-2", "welcomebonus2"}};
    for (const Case& c : cases) {
        // The same name goes in as SDK name and as placement, so one event shows that the first is
        // stripped and the second is not.
        const nlohmann::json event = AdEvent(AdAction::Show, AdType::Banner, c.name, c.name);
        EXPECT_EQ(event["ad_sdk_name"], c.sdkName) << c.name;
        EXPECT_EQ(event["ad_placement"], c.name);
    }
    // "As given" ends at 64 characters: of these 70 only the first 64 remain.
    const std::string longId(70, 'x');
    EXPECT_EQ(AdEvent(AdAction::Clicked, AdType::Banner, "a", longId)["ad_placement"], longId.substr(0, 64));
}

// A row that could never be matched to the collector's answer, or whose time would overflow once the
// collector's clock is added, stays out of the body and is named for dropping.
TEST(CollectorWire, EventsBodyStampsTheCorrectedClockAndRefusesRowsThatCannotGo) {
    const int64_t kMax = std::numeric_limits<int64_t>::max();
    // Rows 2 to 8 each fail for one reason: not JSON, an array, no uuid, a numeric uuid, an empty
    // uuid, a time too large, a negative time. Row 8 is refused although -1 + 50 would be
    // positive. Row 9 has a leading space and its own "length" field, and must still pass.
    const std::vector<EventQueue::Row> rows = {{1, 1000, R"({"event_uuid":"a","category":"user"})"},
                                               {2, 1001, "not json"},
                                               {3, 1002, R"([{"event_uuid":"c"}])"},
                                               {4, 1003, R"({"category":"user"})"},
                                               {5, 1004, R"({"event_uuid":7})"},
                                               {6, 1005, R"({"event_uuid":""})"},
                                               {7, kMax, R"({"event_uuid":"g"})"},
                                               {8, -1, R"({"event_uuid":"h"})"},
                                               {9, 1008, R"( {"event_uuid":"i","length":2})"}};
    // The second argument is added to each accepted row's time: 1000 + 50 = 1050 and 1008 + 50 =
    // 1058.
    const EventsBatch batch = EventsBody(rows, 50);
    const nlohmann::json body = nlohmann::json::parse(batch.body);
    ASSERT_EQ(body.size(), 2u);
    EXPECT_EQ(body[0]["client_ts"], 1050);
    EXPECT_EQ(body[0]["category"], "user");
    EXPECT_EQ(body[1]["client_ts"], 1058);
    EXPECT_EQ(body[1]["length"], 2);
    // Ids and uuids keep the order of the body, so index 1 means row 9 in each of them.
    EXPECT_EQ(batch.ids, (std::vector<int64_t>{1, 9}));
    EXPECT_EQ(batch.uuids, (std::vector<std::string>{"a", "i"}));
    std::vector<int64_t> refused;
    for (const EventsBatch::Refused& r : batch.refused) refused.push_back(r.id);
    EXPECT_EQ(refused, (std::vector<int64_t>{2, 3, 4, 5, 6, 7, 8}));
    // A collector clock far off is held in range: the sum cannot wrap.
    EXPECT_EQ(nlohmann::json::parse(EventsBody({rows[0]}, kMax).body)[0]["client_ts"], 1000 + kLatestClientTs);
}

}  // namespace
}  // namespace services
