#pragma once

namespace services {

// The device's vibration motor.
class Vibration {
public:
    virtual ~Vibration() = default;
    virtual void Vibrate() = 0;  // one short buzz
};

}  // namespace services
