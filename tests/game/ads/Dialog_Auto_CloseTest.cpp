/*
 * Checks a dialog that closes itself on a timer, and a component that shows a stored reward count
 * and turns button calls into ad requests and scene changes. Both tests build small scenes on a
 * headless engine, step its frames by hand and then read the scene's objects.
 */
#include <gtest/gtest.h>

#include "engine/Log.h"
#include "engine/ProgressStore.h"
#include "engine/ui/Text.h"
#include "game/ads/AD_Function_Call.h"
#include "game/ads/Dialog_Auto_Close.h"
#include "game/common/StoreKeys.h"
#include "support/HeadlessRunner.h"

namespace game {
namespace {

TEST(Dialog_Auto_Close, ClosesOneAndAHalfSecondsAfterEachOpening) {
    engine::Engine engine;
    testsupport::HeadlessRunner run(engine);
    engine.RegisterScene("Menu", [](engine::Scene& s) { s.CreateObject("Dialog").AddComponent<Dialog_Auto_Close>(); });
    engine.LoadScene("Menu");
    run.Frames(1);
    engine::GameObject* dialog = engine.Find("Dialog");
    ASSERT_NE(dialog, nullptr);
    run.Seconds(1.0);
    dialog->SetActive(false);
    run.Seconds(1.0);
    dialog->SetActive(true);  // reopened 1 s later: the first wait is gone with the closing
    // 1.4 s after the reopening is short of the limit, and the next 0.15 s makes 1.55 s, just past
    // it. Had the first second counted too, the total here would be 2.4 s and the dialog already
    // closed.
    run.Seconds(1.4);
    EXPECT_TRUE(dialog->activeSelf());
    run.Seconds(0.15);
    EXPECT_FALSE(dialog->activeSelf());
}

TEST(AD_Function_Call, ShowsTheRewardCountAndChangesSceneByIndex) {
    auto store = engine::ProgressStore::InMemory();
    engine::Engine engine;
    testsupport::HeadlessRunner run(engine);
    engine.Provide<engine::ProgressStore>(store.get());
    engine.RegisterScene("First", [](engine::Scene& s) {
        auto* label = s.CreateObject("Reward_Text").AddComponent<engine::Text>();
        s.CreateObject("Ads").AddComponent<AD_Function_Call>()->RWD_TXT = label;
    });
    engine.RegisterScene("Second", [](engine::Scene& s) { s.CreateObject("Ads").AddComponent<AD_Function_Call>(); });
    engine.LoadScene("First");
    run.Frames(1);
    store->SetInt(keys::kRewardValue, 3);
    run.Frames(1);
    EXPECT_EQ(engine.Find("Reward_Text")->GetComponent<engine::Text>()->text, "REWARD = 3");

    auto* calls = engine.Find("Ads")->GetComponent<AD_Function_Call>();
    // With no orchestrator the requests are no-ops.
    calls->Show_INS();
    calls->Show_RWD();
    calls->Show_Banner();
    calls->Hide_Banner();
    // Indexes count from 0 in the order of registration, so 1 is "Second"; the change shows after
    // the next frame.
    calls->SceneChange_BTN(1);
    run.Frames(1);
    EXPECT_EQ(engine.scene().name(), "Second");
    // Capturing starts only here, so the one error line comes from index 7, which has no scene
    // behind it.
    engine::Log::Capture log;
    engine.Find("Ads")->GetComponent<AD_Function_Call>()->SceneChange_BTN(7);
    run.Frames(1);
    EXPECT_EQ(engine.scene().name(), "Second");
    EXPECT_TRUE(log.lines().size() == 1 && log.lines()[0].error);
}

}  // namespace
}  // namespace game
