#pragma once
#include <cstdint>
#include <random>

namespace engine {

// The game's seedable random source. Two kinds of integer draw, as the game states its ranges.
class Random {
public:
    explicit Random(uint64_t seed = 1) : gen_(seed) {}

    void Seed(uint64_t seed) { gen_.seed(seed); }
    int RangeInclusive(int min, int max);  // min … max, both ends possible (20 … 29)
    int RangeExclusive(int min, int max);  // min up to but not including max (2 … 3 for 2, 4); min when empty
    float Value01();                       // 0 … 1
    float RangeFloat(float min, float max);

private:
    std::mt19937_64 gen_;
};

}  // namespace engine
