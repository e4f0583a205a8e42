#pragma once
#include <string>
#include <vector>

#include "engine/Scene.h"

namespace scenes {

inline constexpr int kKiteCount = 60;

// Coin price of kite k: kite 1 is the starter, kites 2 … 54 climb a gentle curve, 55 … 60 are free.
int KitePrice(int kite);
std::vector<int> KitePrices(int kites);
// The garage's names, after each kite's pattern: the patterns come round every 15 kites.
std::vector<std::string> KiteNames(int kites);

// The home scene "Home": menu, kite garage, settings, daily bonus and fortune wheel.
void BuildHome(engine::Scene& scene);

}  // namespace scenes
