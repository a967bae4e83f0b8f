// A small seeded generator (splitmix64): the same seed gives the same soak on
// every machine.
#pragma once

#include <cstdint>
#include <initializer_list>

namespace Stage {

class Random {
public:
    explicit Random(uint64_t seed) : state(seed) {}

    uint64_t Next() {
        uint64_t z = (state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // 0 .. count-1
    int Below(int count) { return count <= 0 ? 0 : int(Next() % uint64_t(count)); }
    int Between(int least, int most) { return least + Below(most - least + 1); }
    bool Chance(int percent) { return Below(100) < percent; }
    // A multiple of 1/8 within [least, most]: exact in text and in a single.
    float Real(float least, float most) {
        int steps = int((most - least) * 8);
        return least + float(Below(steps + 1)) / 8.0f;
    }
    template <typename T>
    T Pick(std::initializer_list<T> choices) {
        return choices.begin()[Below(int(choices.size()))];
    }

private:
    uint64_t state;
};

}  // namespace Stage
