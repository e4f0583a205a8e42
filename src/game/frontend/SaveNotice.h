#pragma once
#include "engine/Object.h"
#include "engine/ProgressStore.h"
#include "game/common/SingleInstance.h"

namespace engine {
class GameObject;
class Text;
}  // namespace engine

namespace game {

// Tells the player, in a short call-out, that progress is not being saved (a full disk, most often):
// once when saving stops working, and again only after it has worked in between. Persistent, so that
// it hears the store in every scene. Shows only; the store keeps retrying on its own.
class SaveNotice : public SingleInstance<SaveNotice> {
public:
    static constexpr float kSeconds = 4.0f;
    static constexpr const char* kDiskFullText = "Progress cannot be saved: the storage is full";
    static constexpr const char* kFailingText = "Progress cannot be saved right now";

    engine::Ref<engine::GameObject> Callout;  // hidden until it has something to say
    engine::Ref<engine::Text> Callout_Text;

    int notices() const { return notices_; }  // times it has come up this run

protected:
    void Awake() override;
    void Update() override;

private:
    void Tell(engine::ProgressStore::SaveTrouble trouble);
    bool told_ = false;  // the current run of failed writes has been told
    float age_ = -1.0f;  // seconds the call-out has been up; below 0 while it is not
    int notices_ = 0;
};

}  // namespace game
