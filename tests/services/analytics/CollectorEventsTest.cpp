/*
 * Checks what goes over the wire without starting a client or a server: the signature, the gzip
 * framing, the names in an ad event, and the request body built from queued rows.
 */
#include <gtest/gtest.h>

#include "services/analytics/CollectorEvents.h"
#include "services/analytics/Signing.h"

namespace services {
namespace {

TEST(CollectorWire, SignatureIsTheBase64HmacSha256OfTheBytes) {
    // The published HMAC-SHA256 example: key "key", the quick brown fox.
    EXPECT_EQ(SignatureOf("The quick brown fox jumps over the lazy dog", "key"),
              "97yD9DBThCSxMpjmqm+xQ+9NWaFJRhdZl0edvC0aPNg=");
    const std::string gz = Gzip("[{\"category\":\"user\"}]");
    // A gzip stream has a 10-byte header and an 8-byte trailer, so anything shorter cannot be
    // whole. The assert also guards the two indexed reads below.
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
        const nlohmann::json event = AdEvent(AdAction::Show, AdType::Banner, c.name, c.name);
        EXPECT_EQ(event["ad_sdk_name"], c.sdkName) << c.name;
        EXPECT_EQ(event["ad_placement"], c.name);
    }
    // Placements are cut to 64 characters, so the last 6 of these 70 are lost.
    const std::string longId(70, 'x');
    EXPECT_EQ(AdEvent(AdAction::Clicked, AdType::Banner, "a", longId)["ad_placement"], longId.substr(0, 64));
}

TEST(CollectorWire, EventsBodyStampsTheCorrectedClockAndLeavesOutUnreadableRows) {
    // A row holds its id, its time and its JSON. With a correction of 50, the times 1000 and 1002
    // become 1050 and 1052.
    const std::vector<EventQueue::Row> rows = {{1, 1000, R"({"category":"user"})"},
                                               {2, 1001, "not json"},
                                               {3, 1002, R"({"category":"session_end","length":2})"}};
    std::vector<int64_t> unreadable;
    const nlohmann::json body = nlohmann::json::parse(EventsBody(rows, 50, &unreadable));
    ASSERT_EQ(body.size(), 2u);
    EXPECT_EQ(body[0]["client_ts"], 1050);
    EXPECT_EQ(body[1]["client_ts"], 1052);
    // The unreadable row is reported by its id, 2, and not by its position in the list, which is
    // 1.
    EXPECT_EQ(unreadable, std::vector<int64_t>{2});
}

}  // namespace
}  // namespace services
