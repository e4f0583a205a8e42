/*
 * Checks that a component which claims itself as persistent remains the one instance through scene
 * reloads. Player claims in Awake, and each load of the Menu scene creates another SOUND object
 * carrying a Player, so every reload brings a rival copy that must be gone two frames later.
 */
#include <gtest/gtest.h>

#include "game/common/SingleInstance.h"
#include "support/HeadlessRunner.h"

namespace game {
namespace {

class Player : public SingleInstance<Player> {
public:
    int updates = 0;

protected:
    void Awake() override { Claim(true); }
    void Update() override { ++updates; }
};

TEST(SingleInstance, PersistentInstanceSurvivesReloadsAndLaterCopiesDestroyThemselves) {
    {
        // The engine lives in an inner block so that the static instance can be read again once
        // the engine is destroyed.
        engine::Engine engine;
        testsupport::HeadlessRunner run(engine);
        engine.RegisterScene("Menu", [](engine::Scene& s) { s.CreateObject("SOUND").AddComponent<Player>(); });
        engine.LoadScene("Menu");
        run.Frames(1);
        Player* first = Player::instance;
        ASSERT_NE(first, nullptr);
        engine::Ref<Player> firstRef(first);
        for (int reload = 0; reload < 3; ++reload) {
            engine.LoadScene("Menu");
            run.Frames(2);
        }
        EXPECT_TRUE(firstRef);
        EXPECT_EQ(Player::instance, first);
        int sounds = 0;
        for (const auto& o : engine.persistentScene().objects()) sounds += o->name() == "SOUND";
        for (const auto& o : engine.scene().objects()) sounds += o->name() == "SOUND";
        EXPECT_EQ(sounds, 1);
    }
    EXPECT_EQ(Player::instance, nullptr) << "cleared when the instance goes away";
}

}  // namespace
}  // namespace game
