/*
 * Drives the Home screen through its buttons and keys and checks what it stores, shows and loads:
 * first-run defaults, the garage with its 60 kites, buying, coin credits, dialogs, settings and
 * the repair of bad stored values. A test usually sets store values, opens Home, clicks, runs a
 * few frames and reads the result from the store or from scene objects by name. The store keeps
 * its values when Home is opened again within a test, which is how later starts are played. Frames
 * count as sixtieths of a second in the timed tests. The last part repeats the first run with the
 * keyboard alone.
 */
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <glm/geometric.hpp>
#include <set>
#include <string>
#include <vector>

#include "engine/Log.h"
#include "engine/audio/Audio.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/common/StoreKeys.h"
#include "services/Vibration.h"
#include "support/HomeFixture.h"

namespace game {
namespace {

using HomeScreenTest = testsupport::HomeFixture;

// Opens Home twice on one store: the first start has to write the defaults, the second has to
// leave the changed values as they are.
TEST_F(HomeScreenTest, FirstRunDefaultsAreWrittenOnce) {
    OpenHome(true);
    EXPECT_EQ(store->GetInt(keys::kLevelNo), 1);
    EXPECT_EQ(store->GetInt(keys::kSelectedKite), 1);
    EXPECT_FLOAT_EQ(store->GetFloat(keys::kVolume), 0.7f);
    // The audio module gets half the stored volume: 0.7 becomes 0.35, just as 0.4 becomes 0.2 in
    // the settings test.
    EXPECT_FLOAT_EQ(engine.module<engine::Audio>().masterVolume(), 0.35f);
    EXPECT_EQ(store->GetInt(keys::kVibration), 1);
    EXPECT_EQ(store->GetInt(keys::KiteBuyKey(1)), 1);
    // A marker of 100 records that its default has been written, so that a later start skips it.
    for (const char* marker : {keys::kFirstTimeSetLvl, keys::kFirstTimeOpen, keys::kFirstTimeDefaultKite})
        EXPECT_EQ(store->GetInt(marker), 100) << marker;
    EXPECT_TRUE(Shown("Info_Dialog"));
    // The daily bonus waits behind the welcome card, though it has recorded its start as ever.
    EXPECT_FALSE(Shown("DailyBonus_Panel"));
    EXPECT_EQ(store->GetInt(keys::kFirstTimeSet), 100);
    EXPECT_EQ(store->GetInt(keys::kIncValue), 1);
    // Half a second passes to show that time alone does not bring up the bonus; closing the card
    // does.
    run.Frames(30);
    EXPECT_FALSE(Shown("DailyBonus_Panel"));
    ASSERT_TRUE(Click("Info_Dialog_Yes"));
    run.Frames(1);
    EXPECT_TRUE(Shown("DailyBonus_Panel"));
    EXPECT_TRUE(ButtonOf("Bonus_Claim_Button").interactable);

    // The player moves on; a later start must leave all of it alone.
    store->SetInt(keys::kLevelNo, 4);
    // The new values all differ from the defaults, so a default written a second time would be
    // noticed.
    store->SetInt(keys::kSelectedKite, 9);
    store->SetFloat(keys::kVolume, 0.2f);
    store->SetInt(keys::kVibration, 0);
    OpenHome();
    EXPECT_EQ(store->GetInt(keys::kLevelNo), 4);
    EXPECT_EQ(store->GetInt(keys::kSelectedKite), 9);
    EXPECT_FLOAT_EQ(store->GetFloat(keys::kVolume), 0.2f);
    EXPECT_EQ(store->GetInt(keys::kVibration), 0);
    EXPECT_FALSE(Shown("Info_Dialog"));
    EXPECT_TRUE(home().Vibrate_Off->activeSelf());
    EXPECT_FALSE(home().Vibrate_ON->activeSelf());
    EXPECT_EQ(engine.Find("Level_Text")->GetComponent<engine::Text>()->text, "LEVEL - 4");
}

// The first-play marker goes from 1, when Play turns to the garage, to 2, when a kite has been
// selected there. From then on Play goes straight to the loading scene.
TEST_F(HomeScreenTest, FirstPlayGoesThroughTheGarageThenPlayLoadsDirectly) {
    OpenHome();
    ASSERT_TRUE(Click("Play_Button"));
    run.Frames(1);
    EXPECT_EQ(engine.scene().name(), "Home");
    EXPECT_TRUE(Shown("Garage_Panel"));
    EXPECT_FALSE(Shown("Home_Panel"));
    EXPECT_EQ(store->GetInt(keys::kFirstTimeKiteSelect), 1);

    // Next, next, previous leads from kite 1 over 2 and 3 back to 2.
    ASSERT_TRUE(Click("Kite_Next_Button"));
    ASSERT_TRUE(Click("Kite_Next_Button"));
    ASSERT_TRUE(Click("Kite_Prev_Button"));  // kite 2: not owned, so no select control
    EXPECT_FALSE(Shown("Kite_Select_Button"));
    ASSERT_TRUE(Click("Kite_Prev_Button"));
    // Back on kite 1, which is owned from the start. On the first play this selection also starts
    // the game.
    ASSERT_TRUE(Click("Kite_Select_Button"));
    run.Frames(1);
    EXPECT_EQ(engine.scene().name(), "Loading");
    EXPECT_EQ(store->GetInt(keys::kFirstTimeKiteSelect), 2);

    // The same store is used again, so the marker is now 2 and the garage is skipped.
    OpenHome();
    ASSERT_TRUE(Click("Play_Button"));
    run.Frames(1);
    EXPECT_EQ(engine.scene().name(), "Loading");
}

TEST_F(HomeScreenTest, LaterSelectionsOnlyStoreTheChoice) {
    // With the first play marked as done, selecting a kite must not leave Home.
    store->SetInt(keys::kFirstTimeKiteSelect, 2);
    OpenHome();
    ASSERT_TRUE(Click("Garage_Button"));
    // 56 steps from kite 1 end at kite 57, which can be selected without buying because kites from
    // 55 on are owned.
    for (int i = 0; i < 56; ++i) ASSERT_TRUE(Click("Kite_Next_Button"));
    ASSERT_TRUE(Click("Kite_Select_Button"));
    run.Frames(1);
    EXPECT_EQ(engine.scene().name(), "Home");
    EXPECT_EQ(store->GetInt(keys::kSelectedKite), 57);
    EXPECT_EQ(engine.Find("Selected_Kite")->GetComponent<engine::RawImage>()->texture, "kites/kite_57.png");
}

// The kite flown offers no select (a badge says it flies), except on the first play, which starts by
// choosing it; choosing another kite moves the badge to it.
TEST_F(HomeScreenTest, TheKiteFlyingOffersNoSelect) {
    OpenHome();
    ASSERT_TRUE(Click("Play_Button"));
    run.Frames(1);
    EXPECT_TRUE(Shown("Kite_Select_Button")) << "the first play starts by choosing";
    EXPECT_FALSE(Shown("Flying_Badge"));

    // Passes over the first play and gives the player kite 2, so that there is a second owned kite
    // to choose.
    store->SetInt(keys::kFirstTimeKiteSelect, 2);
    store->SetInt(keys::KiteBuyKey(2), 1);
    OpenHome();
    ASSERT_TRUE(Click("Garage_Button"));
    run.Frames(1);
    EXPECT_FALSE(Shown("Kite_Select_Button"));
    EXPECT_TRUE(Shown("Flying_Badge"));
    // The select control and the badge take turns: kite 2 is owned but not flown, so it offers the
    // control until it is chosen.
    ASSERT_TRUE(Click("Kite_Next_Button"));
    EXPECT_TRUE(Shown("Kite_Select_Button"));
    EXPECT_FALSE(Shown("Flying_Badge"));
    ASSERT_TRUE(Click("Kite_Select_Button"));
    EXPECT_EQ(store->GetInt(keys::kSelectedKite), 2);
    EXPECT_FALSE(Shown("Kite_Select_Button"));
    EXPECT_TRUE(Shown("Flying_Badge"));
}

// The first-play marker is not set here, yet a mode button goes straight to the loading scene,
// where Play would turn to the garage.
TEST_F(HomeScreenTest, ModeButtonsStoreTheModeAndPlay) {
    for (int mode : {1, 2}) {
        // Home has to be opened again for each mode, since the previous pass ended in another
        // scene.
        OpenHome();
        ASSERT_TRUE(Click("Mode" + std::to_string(mode) + "_Button"));
        run.Frames(1);
        EXPECT_EQ(engine.scene().name(), "Loading");
        EXPECT_EQ(store->GetInt(keys::kSelectedMode), mode);
    }
}

TEST_F(HomeScreenTest, CarouselStopsAtBothEnds) {
    // One row for each end of the carousel: the kite to start on, the button to press, the button
    // that must be disabled and the one that must still work.
    struct Case {
        int start;
        const char* press;
        const char* stuck;
        const char* other;
    } cases[] = {{60, "Kite_Next_Button", "Kite_Next_Button", "Kite_Prev_Button"},
                 {1, "Kite_Prev_Button", "Kite_Prev_Button", "Kite_Next_Button"}};
    for (const Case& c : cases) {
        // Marks the default kite as already given, so that opening Home keeps the kite stored on
        // the next line instead of writing kite 1.
        store->SetInt(keys::kFirstTimeDefaultKite, 100);
        store->SetInt(keys::kSelectedKite, c.start);
        OpenHome();
        ASSERT_TRUE(Click("Garage_Button"));
        EXPECT_FALSE(ButtonOf(c.stuck).interactable) << "looks stuck from the start";
        EXPECT_TRUE(ButtonOf(c.other).interactable);
        // The result is ignored on purpose: the button is disabled, and what counts is that the
        // kite stays the same.
        Click(c.press);
        run.Frames(1);
        EXPECT_EQ(home().kiteIndex(), c.start) << c.press;
        EXPECT_FALSE(ButtonOf(c.stuck).interactable) << c.press;
        EXPECT_EQ(engine.Find("Kite_Counter")->GetComponent<engine::Text>()->text, std::to_string(c.start) + "/60");
        // Texture names carry two digits, so kite 1 is shown with kite_01.
        EXPECT_EQ(engine.Find("Kite_Preview")->GetComponent<engine::RawImage>()->texture,
                  c.start == 60 ? "kites/kite_60.png" : "kites/kite_01.png");
    }
}

// Every kite of the garage shows a name of its own as the carousel comes to it.
TEST_F(HomeScreenTest, GarageKitesCarryNamesOfTheirOwn) {
    OpenHome();
    ASSERT_TRUE(Click("Garage_Button"));
    std::set<std::string> names;
    // The names go into a set, where a repeated name would not add an entry, so a final size equal
    // to the number of kites proves them distinct.
    for (int k = 1; k <= scenes::kKiteCount; ++k) {
        run.Frames(1);
        const std::string name = engine.Find("Kite_Name")->GetComponent<engine::Text>()->text;
        EXPECT_FALSE(name.empty()) << k;
        names.insert(name);
        if (k == 1) {
            EXPECT_EQ(name, "Sky Classic");
        }
        // There is no step after the last kite, because its next button is disabled and the click
        // would fail.
        if (k < scenes::kKiteCount) {
            ASSERT_TRUE(Click("Kite_Next_Button"));
        }
    }
    EXPECT_EQ(int(names.size()), scenes::kKiteCount);
}

TEST_F(HomeScreenTest, BuyingNeedsTheWholePrice) {
    const int price = scenes::KitePrice(7);
    // The price has to be positive, or price - 1 would be a negative balance, which Home repairs
    // to 0.
    ASSERT_GT(price, 0);
    // One coin short and exactly enough are the two sides of the limit. The exact price must do
    // and leaves 0.
    struct Case {
        int coins;
        bool bought;
    } cases[] = {{price - 1, false}, {price, true}};
    for (const Case& c : cases) {
        store->SetInt(keys::kTotalCoins, c.coins);
        // Takes the kite away again, so that each case starts with it unowned.
        store->SetInt(keys::KiteBuyKey(7), 0);
        OpenHome();
        ASSERT_TRUE(Click("Garage_Button"));
        for (int i = 0; i < 6; ++i) ASSERT_TRUE(Click("Kite_Next_Button"));
        EXPECT_EQ(engine.Find("Kite_Price")->GetComponent<engine::Text>()->text, std::to_string(price));
        ASSERT_TRUE(Click("Kite_Buy_Button"));
        // With too few coins the buy button can still be clicked, but the confirm dialog does not
        // open.
        EXPECT_EQ(Shown("Buy_Confirm_Dialog"), c.bought) << c.coins;
        if (c.bought) {
            EXPECT_EQ(home().Buy_Question_TXT->text, "Buy Sky Stripes\nfor " + std::to_string(price) + " coins?");
            ASSERT_TRUE(Click("Buy_Yes_Button"));
        }
        EXPECT_EQ(coins(), c.bought ? 0 : c.coins);
        EXPECT_EQ(store->GetInt(keys::KiteBuyKey(7)), c.bought ? 1 : 0);
        EXPECT_EQ(Shown("Kite_Select_Button"), c.bought);
        EXPECT_EQ(Shown("Kite_Buy_Button"), !c.bought);
        EXPECT_EQ(store->GetInt(keys::kSelectedKite), 1) << "buying does not select";
    }
}

// The price is checked twice, on opening the dialog and on confirming. Here the coins suffice for
// the first check and are gone by the second.
TEST_F(HomeScreenTest, ConfirmingAfterTheCoinsWentDownBuysNothing) {
    store->SetInt(keys::kTotalCoins, scenes::KitePrice(2));
    OpenHome();
    ASSERT_TRUE(Click("Garage_Button"));
    ASSERT_TRUE(Click("Kite_Next_Button"));
    ASSERT_TRUE(Click("Kite_Buy_Button"));
    store->SetInt(keys::kTotalCoins, 10);
    ASSERT_TRUE(Click("Buy_Yes_Button"));
    EXPECT_EQ(coins(), 10);
    EXPECT_EQ(store->GetInt(keys::KiteBuyKey(2)), 0);
    EXPECT_TRUE(Shown("Kite_Buy_Button"));
}

TEST_F(HomeScreenTest, KitesFromFiftyFiveOnAreOwnedAndFree) {
    OpenHome();
    // 54 is the last kite for sale and 55 the first free one; 60 is the end of the range.
    for (int kite : {54, 55, 60}) {
        EXPECT_EQ(home().Owned(kite), kite >= 55) << kite;
        EXPECT_EQ(scenes::KitePrice(kite) == 0, kite >= 55) << kite;
    }
    ASSERT_TRUE(Click("Garage_Button"));
    // 54 steps from kite 1 arrive at kite 55.
    for (int i = 1; i < 55; ++i) ASSERT_TRUE(Click("Kite_Next_Button"));
    EXPECT_EQ(home().kiteIndex(), 55);
    EXPECT_TRUE(Shown("Kite_Select_Button"));
    EXPECT_FALSE(Shown("Kite_Buy_Button"));
    // Prices climb all the way to the last kite for sale.
    for (int kite = 3; kite <= 54; ++kite) EXPECT_GT(scenes::KitePrice(kite), scenes::KitePrice(kite - 1)) << kite;
}

// Two credits overlap. The first is given at frame 0 and the second at frame 30, and each is due
// 0.9 s, or 54 frames, after its own start.
TEST_F(HomeScreenTest, CoinCreditShowsAtOnceAndPaysNinetyHundredthsLater) {
    store->SetInt(keys::kTotalCoins, 50);
    OpenHome();
    home().Give_MONEY_Increase(200);
    auto* label = engine.Find("Coin_Credit");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->GetComponent<engine::Text>()->text, "+200");
    run.Frames(30);  // 0.5 s: a second credit overlaps the first
    home().Give_MONEY_Increase(70);
    // The label shows the newest credit, not the sum of those under way.
    EXPECT_EQ(label->GetComponent<engine::Text>()->text, "+70");
    // Frame 52 is still too early for the first credit; three frames later, at frame 55, it has
    // been paid: 50 + 200 = 250.
    run.Frames(22);  // 0.87 s after the first
    EXPECT_EQ(coins(), 50);
    run.Frames(3);  // 0.92 s
    EXPECT_EQ(coins(), 250);
    EXPECT_TRUE(label->activeSelf()) << "the second credit is still on its way";
    // The balance text is read one frame after the stored value has changed, to give the screen
    // time to show it.
    run.Frames(1);
    EXPECT_EQ(engine.Find("Coins_Text")->GetComponent<engine::Text>()->text, "250");
    // Frame 86 is 56 frames after the second credit, so its 70 has been added too.
    run.Frames(30);  // 0.93 s after the second
    EXPECT_EQ(coins(), 320);
    EXPECT_FALSE(label->activeSelf()) << "the label goes with the last credit it announced";
}

TEST_F(HomeScreenTest, CreditStillPendingIsPaidWhenTheHomeScreenGoes) {
    // Without this the Play button would turn to the garage, and the scene would not change while
    // the credits are pending.
    store->SetInt(keys::kFirstTimeKiteSelect, 2);
    store->SetInt(keys::kTotalCoins, 5);
    OpenHome();
    ASSERT_TRUE(Shown("DailyBonus_Panel"));
    // Read before the claim, so that the sum expected below rests on the amount that was on offer.
    const int reward = bonus().reward();
    ASSERT_TRUE(Click("Bonus_Claim_Button"));
    // Now two credits are pending, the claimed bonus and these 200. Leaving Home must pay both.
    home().Give_MONEY_Increase(200);
    ASSERT_TRUE(Click("Play_Button"));
    run.Frames(1);
    ASSERT_EQ(engine.scene().name(), "Loading");
    EXPECT_EQ(coins(), 5 + reward + 200);
    // Two seconds is more than the 0.9 s a credit takes, so a second payment would show by now.
    run.Frames(120);
    EXPECT_EQ(coins(), 5 + reward + 200) << "paid once";
}

TEST_F(HomeScreenTest, BackKeyOpensTheQuitDialogOnlyWithNoDialogOpen) {
    const char* dialogs[] = {
        "", "Settings_Dialog", "Info_Dialog", "DailyBonus_Panel", "Rate_Dialog", "WatchVideo_Dialog"};
    for (const std::string dialog : dialogs) {
        OpenHome();
        // Home can open these two by itself, and either would take the back key, so they are
        // closed first.
        for (const char* open : {"Info_Dialog", "DailyBonus_Panel"})
            if (auto* o = engine.Find(open)) o->SetActive(false);
        engine::GameObject* shown = nullptr;
        for (const auto& o : engine.scene().objects())
            if (o->name() == dialog) shown = o.get();
        if (!dialog.empty()) shown->SetActive(true);
        // The key is held for one frame and then released, so that the next pass counts as a new
        // press.
        engine.input().PressKey(engine::Key::Escape);
        run.Frames(1);
        engine.input().ReleaseKey(engine::Key::Escape);
        EXPECT_EQ(Shown("Quit_Dialog"), dialog.empty()) << dialog;
    }
    // The last pass left this dialog open, and it would take the back key before the quit dialog
    // could appear.
    engine.Find("WatchVideo_Dialog")->SetActive(false);
    engine.input().PressKey(engine::Key::Escape);
    run.Frames(1);
    engine.input().ReleaseKey(engine::Key::Escape);
    ASSERT_TRUE(Click("Quit_Dialog_No"));
    run.Frames(1);
    EXPECT_FALSE(Shown("Quit_Dialog"));
    // Answering No closes the dialog without asking the engine to quit; only Yes does that.
    EXPECT_FALSE(engine.quitRequested());
    engine.input().PressKey(engine::Key::Escape);
    run.Frames(1);
    ASSERT_TRUE(Click("Quit_Dialog_Yes"));
    EXPECT_TRUE(engine.quitRequested());
}

TEST_F(HomeScreenTest, SettingsStoreVolumeAndToggleVibration) {
    // Stands in for the device's motor and counts the calls, so the test can tell when a buzz was
    // asked for.
    struct CountingMotor : services::Vibration {
        int buzzes = 0;
        void Vibrate() override { ++buzzes; }
    } motor;
    // Provided before Home opens, so that it is in place for whatever the screen does with
    // vibration.
    engine.Provide<services::Vibration>(&motor);
    OpenHome();
    ASSERT_TRUE(Click("Settings_Button"));
    auto* slider = engine.Find("Volume_Slider")->GetComponent<engine::Slider>();
    EXPECT_FLOAT_EQ(slider->value(), 0.7f);
    slider->SetValue(0.4f);
    EXPECT_FLOAT_EQ(store->GetFloat(keys::kVolume), 0.4f);
    EXPECT_FLOAT_EQ(engine.module<engine::Audio>().masterVolume(), 0.2f);
    std::vector<glm::vec3> faces;  // the toggle's colour as shown in each state
    // Vibration starts switched on, so the first click stores 0 and the second stores 1.
    for (int expected : {0, 1}) {
        ASSERT_TRUE(Click("Vibration_Button"));
        EXPECT_EQ(store->GetInt(keys::kVibration), expected);
        EXPECT_EQ(Shown("Vibrate_On"), expected == 1);
        EXPECT_EQ(Shown("Vibrate_Off"), expected == 0);
        // The count equals the expected state: 0 after switching off, 1 after switching on again.
        EXPECT_EQ(motor.buzzes, expected) << "one buzz when switched on, none when off";
        // Stored as a vec3, so only red, green and blue are compared and the alpha plays no part.
        faces.push_back(engine.Find(expected ? "Vibrate_On" : "Vibrate_Off")->GetComponent<engine::Image>()->color);
    }
    EXPECT_GT(glm::distance(faces[0], faces[1]), 0.4f) << "ON and OFF are told apart by colour";
    // The motor lives on this function's stack while the engine belongs to the fixture, so the
    // pointer must be withdrawn before the test returns.
    engine.Provide<services::Vibration>(nullptr);
}

// How to play opens from the settings as often as asked; the back key closes the card, not the settings.
TEST_F(HomeScreenTest, HowToPlayCanBeReadAgainFromTheSettings) {
    OpenHome();
    ASSERT_TRUE(Click("Settings_Button"));
    // The second round shows that closing the card with the back key leaves it ready to open
    // again.
    for (int time = 0; time < 2; ++time) {
        ASSERT_TRUE(Click("How_To_Play_Button"));
        run.Frames(1);
        EXPECT_TRUE(Shown("How_To_Play"));
        engine.input().PressKey(engine::Key::Escape);
        run.Frames(1);
        engine.input().ReleaseKey(engine::Key::Escape);
        run.Frames(1);
        EXPECT_FALSE(Shown("How_To_Play"));
        EXPECT_TRUE(Shown("Settings_Dialog"));
        // One press of the back key closes one layer: the card goes, the settings stay and the
        // quit question does not come up.
        EXPECT_FALSE(Shown("Quit_Dialog"));
    }
}

TEST_F(HomeScreenTest, RateDialogShowsOnceWhenArmedAndNeverAfterRating) {
    // Both cases arm the dialog; only a player who has not rated yet sees it.
    struct Case {
        int rated;
        bool shown;
    } cases[] = {{0, true}, {1, false}};
    for (const Case& c : cases) {
        store->SetInt(keys::kRateDialogOpen, 1);
        store->SetInt(keys::kRateUsClick, c.rated);
        OpenHome();
        EXPECT_EQ(Shown("Rate_Dialog"), c.shown);
        // Showing the dialog uses up the arming and stores 0. When it is held back because of a
        // rating, the 1 stays.
        EXPECT_EQ(store->GetInt(keys::kRateDialogOpen), c.shown ? 0 : 1);
    }
    // The dialog is still armed from the last case, so clearing the rating is enough to make it
    // show again.
    store->SetInt(keys::kRateUsClick, 0);
    OpenHome();
    ASSERT_TRUE(Shown("Rate_Dialog"));
    ASSERT_TRUE(Click("Rate_Dialog_Yes"));
    EXPECT_FALSE(Shown("Rate_Dialog"));
    EXPECT_EQ(store->GetInt(keys::kRateUsClick), 1) << "the store page was opened";
}

// Walks the whole garage with a bad selected kite or a price list that is too short. The shown
// kite must stay within 1 to 60, and the selection must end up as kite 1.
TEST_F(HomeScreenTest, TamperedStoreValuesNeverShowAKiteThatDoesNotExist) {
    struct Case {
        const char* what;
        std::function<void()> tamperStore;
        // Some damage can be done only to the built scene, so this function is handed to the
        // fixture instead of being called here.
        std::function<void(engine::Scene&)> tamperScene;
    } cases[] = {
        {"SELECTED_KITE 0", [this] { store->SetInt(keys::kSelectedKite, 0); }, nullptr},
        {"SELECTED_KITE -3", [this] { store->SetInt(keys::kSelectedKite, -3); }, nullptr},
        {"SELECTED_KITE 61", [this] { store->SetInt(keys::kSelectedKite, 61); }, nullptr},
        {"short price list", nullptr,
         [](engine::Scene& scene) {
             // Leaves ten prices, so the kites for sale from 11 to 54 have none.
             scene.Find("Home_Controllers")->GetComponent<HomeScreen>()->Kite_Price_Value.resize(10);
         }},
    };
    for (const Case& c : cases) {
        store->SetInt(keys::kFirstTimeDefaultKite, 100);
        store->SetInt(keys::kSelectedKite, 1);
        // Plenty of coins, so that a purchase refused for lack of a price is not mistaken for one
        // refused for lack of money.
        store->SetInt(keys::kTotalCoins, 1000000);
        if (c.tamperStore) c.tamperStore();
        // Set for each case, also when it is null, so that the function of an earlier case does
        // not stay in force.
        tamper = c.tamperScene;
        engine::Log::Capture log;
        OpenHome();
        // The capture is created anew in each case, so exactly one message of the screen must
        // belong to this damage.
        EXPECT_EQ(log.Count("HomeScreen:"), 1) << c.what;
        ASSERT_TRUE(Click("Garage_Button"));
        // 59 steps reach the last kite; the rest press against the end of the carousel.
        for (int i = 0; i < 70; ++i) {
            const int shownKite = home().kiteIndex();
            ASSERT_GE(shownKite, 1) << c.what;
            ASSERT_LE(shownKite, 60) << c.what;
            Click("Kite_Buy_Button");
            // Kites up to 10 still have a price and may open the dialog, and from 55 on nothing is
            // for sale.
            if (shownKite > 10 && shownKite < 55 && c.tamperScene) {
                EXPECT_FALSE(Shown("Buy_Confirm_Dialog")) << shownKite;
            }
            // A dialog left open by the buy click would stand in the way of the next step.
            if (auto* dialog = engine.Find("Buy_Confirm_Dialog")) dialog->SetActive(false);
            Click("Kite_Next_Button");
            run.Frames(1);
        }
        const std::string selected = engine.Find("Selected_Kite")->GetComponent<engine::RawImage>()->texture;
        EXPECT_EQ(selected, "kites/kite_01.png") << c.what;
        EXPECT_EQ(store->GetInt(keys::kSelectedKite), 1) << c.what;
    }
}

// A tampered number on Home is repaired as the play scene repairs it, with one log line, and the
// repaired value is what every label shows.
TEST_F(HomeScreenTest, TamperedNumbersAreRepairedWhereTheyAreShown) {
    struct Case {
        const char* key;
        int stored;
        int repaired;
        // The label is read through a function because it exists only after Home has been opened,
        // which is later than this table is built.
        std::function<std::string()> shown;
        const char* expected;
    } cases[] = {
        {keys::kLevelNo, INT_MIN, 1, [&] { return home().Current_Level_TXT->text; }, "LEVEL - 1"},
        {keys::kLevelNo, 0, 1, [&] { return home().Current_Level_TXT->text; }, "LEVEL - 1"},
        {keys::kTotalCoins, -5, 0, [&] { return home().TotalCoin_TXT->text; }, "0"},
        {keys::kTotalCoins, INT_MIN, 0, [&] { return wheel().TotalCoin_TXT->text; }, "0"},
        {keys::kTotalCutKiteCount, -7, 0, [&] { return home().CutKite_Score_TXT->text; }, "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " " + std::to_string(c.stored));
        // Good values are stored first and one of them is then overwritten, so a single log line
        // is expected from the one bad number.
        store->SetInt(keys::kFirstTimeSetLvl, 100);
        store->SetInt(keys::kLevelNo, 3);
        store->SetInt(keys::kTotalCoins, 10);
        store->SetInt(keys::kTotalCutKiteCount, 2);
        store->SetInt(c.key, c.stored);
        engine::Log::Capture log;
        OpenHome();
        EXPECT_EQ(log.Count(std::to_string(c.stored) + " is below"), 1);
        // The repair is written back to the store, not merely applied to the label: -5 coins
        // become a stored 0.
        EXPECT_EQ(store->GetInt(c.key), c.repaired);
        EXPECT_EQ(c.shown(), c.expected);
    }
}

// The marker can be lost on its own (a row the store could not read, a tampered value): the level beside
// it is the player's progress and stays.
TEST_F(HomeScreenTest, LostFirstRunMarkerKeepsTheStoredLevel) {
    // Level 12 is well away from the default of 1, so a start that took the lost marker for a
    // first run would be noticed.
    store->SetInt(keys::kLevelNo, 12);
    store->SetString(keys::kFirstTimeSetLvl, "tampered");
    // Created before Home opens, since the message is written during opening.
    engine::Log::Capture log;
    OpenHome();
    EXPECT_EQ(store->GetInt(keys::kLevelNo), 12);
    EXPECT_EQ(home().Current_Level_TXT->text, "LEVEL - 12");
    EXPECT_EQ(log.Count("FirstTime_Set_LVL is missing but level 12 is stored"), 1);
    // The marker is put back as well, so the next start finds it in order.
    EXPECT_EQ(store->GetInt(keys::kFirstTimeSetLvl), 100);
}

}  // namespace
}  // namespace game

namespace game {
namespace {

// Plays the menus without a single click, through key presses alone.
class MenuKeysTest : public testsupport::HomeFixture {
protected:
    // Runs one frame with the key down and one after its release, so that two presses of the same
    // key in a row are told apart and their effects can be checked on return.
    void Press(engine::Key key) {
        engine.input().PressKey(key);
        run.Frames(1);
        engine.input().ReleaseKey(key);
        run.Frames(1);
    }
};

// One continuous walk in which each step relies on the screen the previous one left, so the order
// of the presses matters.
TEST_F(MenuKeysTest, KeyboardAloneWalksTheFirstRunToPlay) {
    OpenHome(true);
    ASSERT_TRUE(Shown("Info_Dialog"));
    ASSERT_FALSE(Shown("DailyBonus_Panel")) << "the bonus waits for the welcome card";
    Press(engine::Key::Escape);
    EXPECT_FALSE(Shown("Info_Dialog"));
    EXPECT_FALSE(Shown("Quit_Dialog")) << "the back key closed a dialog, it did not ask to quit";
    ASSERT_TRUE(Shown("DailyBonus_Panel"));
    Press(engine::Key::Enter);  // claims
    // Longer than the 0.9 s a credit takes, so the claimed coins are in the balance when it is
    // read.
    run.Seconds(2.0);
    EXPECT_FALSE(Shown("DailyBonus_Panel"));
    EXPECT_GT(coins(), 0);
    // With no dialog left, the back key asks whether to quit. Pressed again, it closes that
    // question without quitting.
    Press(engine::Key::Escape);
    EXPECT_TRUE(Shown("Quit_Dialog"));
    Press(engine::Key::Escape);
    EXPECT_FALSE(Shown("Quit_Dialog"));
    EXPECT_FALSE(engine.quitRequested());

    // On Home, Enter acts as Play, and as this is the first play it leads to the garage.
    Press(engine::Key::Enter);
    EXPECT_TRUE(Shown("Garage_Panel"));
    // The arrow key and the letter do the same: two steps forward from kite 1 give kite 3.
    Press(engine::Key::Right);
    Press(engine::Key::D);
    EXPECT_EQ(home().kiteIndex(), 3);
    Press(engine::Key::Enter);  // kite 3 is for sale and the coins fall short: nothing opens
    EXPECT_FALSE(Shown("Buy_Confirm_Dialog"));
    Press(engine::Key::Left);
    Press(engine::Key::A);
    // Back on the owned kite 1, Enter selects it, and the first selection starts the game.
    Press(engine::Key::Enter);
    run.Frames(1);
    EXPECT_EQ(engine.scene().name(), "Loading");
    EXPECT_EQ(store->GetInt(keys::kSelectedKite), 1);
}

}  // namespace
}  // namespace game
