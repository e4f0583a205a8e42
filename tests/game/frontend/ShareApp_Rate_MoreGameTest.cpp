/*
 * Presses the share, rate and more-games buttons and checks what reaches the share sheet and the
 * link opener. The fixture provides fake services that record each call, along with an app
 * identity from which the links are built. The last test leaves those services out and checks that
 * the buttons still do their remaining work.
 */
#include <gtest/gtest.h>

#include "engine/Log.h"
#include "engine/ProgressStore.h"
#include "game/common/StoreKeys.h"
#include "game/frontend/ShareApp_Rate_MoreGame.h"
#include "services/AppIdentity.h"
#include "support/FakeDevice.h"
#include "support/HeadlessRunner.h"

namespace game {
namespace {

class ShareTest : public ::testing::Test {
protected:
    ShareTest() {
        engine.Provide<engine::ProgressStore>(store.get());
        engine.Provide<services::AppIdentity>(&identity);
        engine.Provide<services::ShareSheet>(&sheet);
        engine.Provide<services::UrlOpener>(&opener);
        engine::GameObject& object = engine.scene().CreateObject("Share");
        buttons = object.AddComponent<ShareApp_Rate_MoreGame>();
        // Replaces the default host, which the last test sees in StoreLink().
        buttons->Store_Host = "https://store.example";
        engine::GameObject& notice = engine.scene().CreateObject("Notice");
        buttons->Share_Notice = &notice;
        buttons->Share_Notice_TXT = notice.AddComponent<engine::Text>();
        // Starts hidden, so finding it active later proves that the button showed it.
        notice.SetActive(false);
    }

    // The store, identity and fakes are declared before the engine, which holds raw pointers to
    // them, so they are destroyed after it.
    std::unique_ptr<engine::ProgressStore> store = engine::ProgressStore::InMemory();
    services::AppIdentity identity{"Kite Duel", "com.kiteduel.game", "Kite Duel Studio"};
    testsupport::FakeShareSheet sheet;
    testsupport::FakeUrlOpener opener;
    engine::Engine engine;
    testsupport::HeadlessRunner run{engine};
    ShareApp_Rate_MoreGame* buttons = nullptr;
};

TEST_F(ShareTest, ShareSendsTheStoreLinkAndShowsTheNoticeBriefly) {
    buttons->BT_shareText_URL();
    ASSERT_EQ(sheet.shared.size(), 1u);
    EXPECT_EQ(sheet.shared[0].subject, "Kite Duel");
    EXPECT_EQ(sheet.shared[0].text,
              "https://store.example/store/apps/details?id=com.kiteduel.game\n Free Download Now and Enjoy..");
    engine::GameObject* notice = buttons->Share_Notice.get();
    EXPECT_TRUE(notice->activeSelf());
    EXPECT_EQ(buttons->Share_Notice_TXT->text, "Copied");
    // The notice stays up for 120 frames, two seconds at 60 frames a second: it is still there
    // after 119 and gone one frame later.
    run.Frames(119);
    EXPECT_TRUE(notice->activeSelf());
    run.Frames(1);
    EXPECT_FALSE(notice->activeSelf());
}

TEST_F(ShareTest, RateOpensTheStorePageAndSilencesTheRateDialog) {
    buttons->BT_RateUS();
    ASSERT_EQ(opener.opened.size(), 1u);
    EXPECT_EQ(opener.opened[0], "https://store.example/store/apps/details?id=com.kiteduel.game");
    EXPECT_EQ(store->GetInt(keys::kRateUsClick), 1);
}

TEST_F(ShareTest, MoreGamesOpensTheDeveloperPageWithTheCompanyEncoded) {
    buttons->BT_MoreGame();
    ASSERT_EQ(opener.opened.size(), 1u);
    // The company name contains spaces, which have to appear as %20 in the query.
    EXPECT_EQ(opener.opened[0], "https://store.example/store/apps/developer?id=Kite%20Duel%20Studio");
}

// Uses no fixture, since the fixture would provide the very services that have to be absent here.
TEST(Share, WithoutDeviceServicesTheButtonsLogAndCarryOn) {
    auto store = engine::ProgressStore::InMemory();
    engine::Engine engine;
    engine.Provide<engine::ProgressStore>(store.get());
    auto* buttons = engine.scene().CreateObject("Share").AddComponent<ShareApp_Rate_MoreGame>();
    engine::Log::Capture log;
    buttons->BT_shareText_URL();
    buttons->BT_MoreGame();
    buttons->BT_RateUS();
    EXPECT_TRUE(log.Contains("no share sheet"));
    // One line each from the more-games and rate buttons; sharing logs its own message instead.
    EXPECT_EQ(log.Count("cannot open"), 2);
    // The click is stored even though no page could be opened, so the rate dialog is silenced
    // either way.
    EXPECT_EQ(store->GetInt(keys::kRateUsClick), 1);
    EXPECT_EQ(buttons->StoreLink(), "https://play.google.com/store/apps/details?id=") << "no identity: empty id";
}

}  // namespace
}  // namespace game
