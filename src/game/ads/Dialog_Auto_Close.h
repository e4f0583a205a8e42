#pragma once
#include "engine/Component.h"

namespace game {

// Closes the dialog it sits on 1.5 s after each opening. Closing earlier ends the wait with it,
// so a reopened dialog gets a fresh 1.5 s.
class Dialog_Auto_Close : public engine::Component {
public:
    static constexpr float kOpenSeconds = 1.5f;

protected:
    void OnEnable() override;

private:
    engine::Routine Close_Dialog();
};

}  // namespace game
