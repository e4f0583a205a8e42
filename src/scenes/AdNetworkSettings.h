#pragma once
#include <string>
#include <vector>

namespace scenes {

// One network key or unit id: a build setting (cmake -DKITEDUEL_…), overridden by the environment
// variable of the same name. Empty in both keeps the test value that development runs use.
struct AdNetworkSetting {
    const char* variable;   // "KITEDUEL_MAX_SDK_KEY"
    const char* network;    // "AppLovin MAX"
    const char* testValue;  // the network's public test unit or the sandbox's key
    std::string value() const;
    bool usesTestValue() const { return value() == testValue; }
};

// Every network's keys and unit ids, in the order of the README's table.
const std::vector<AdNetworkSetting>& AdNetworkSettings();
// The value of one setting by its variable name (its test value when unset).
std::string AdNetworkValue(const char* variable);
// One line naming the networks whose test units or sandbox keys this build ships, or "" when none.
std::string TestAdSettingsWarning();

}  // namespace scenes
