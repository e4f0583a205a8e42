/*
 * Draws every number from one generator, so each draw shifts the later ones.
 */
#include "engine/Random.h"

namespace engine {

int Random::RangeInclusive(int min, int max) {
    if (max < min) return min;
    return std::uniform_int_distribution<int>(min, max)(gen_);
}

int Random::RangeExclusive(int min, int max) {
    // Equal bounds must stop here too, since max - 1 would fall below min.
    if (max <= min) return min;
    return std::uniform_int_distribution<int>(min, max - 1)(gen_);
}

float Random::Value01() { return std::uniform_real_distribution<float>(0.0f, 1.0f)(gen_); }

float Random::RangeFloat(float min, float max) { return min + (max - min) * Value01(); }

}  // namespace engine
