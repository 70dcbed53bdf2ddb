#include "engine/math/Random.h"

#include <mutex>
#include <random>

namespace engine {

namespace {

std::uint32_t RotateLeft(std::uint32_t x, int k) { return (x << k) | (x >> (32 - k)); }

std::uint64_t SplitMix64(std::uint64_t& s) {
    std::uint64_t z = (s += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

struct GlobalGenerator {
    std::mutex mutex;
    Random random{std::random_device{}()};
};

GlobalGenerator& Global() {
    static GlobalGenerator generator;
    return generator;
}

}  // namespace

Random::Random(std::uint32_t seed) {
    // SplitMix64 spreads a small or patterned seed over all 128 bits, as xoshiro's authors advise.
    std::uint64_t s = seed;
    std::uint64_t a = SplitMix64(s);
    std::uint64_t b = SplitMix64(s);
    state[0] = static_cast<std::uint32_t>(a);
    state[1] = static_cast<std::uint32_t>(a >> 32);
    state[2] = static_cast<std::uint32_t>(b);
    state[3] = static_cast<std::uint32_t>(b >> 32);
    if ((state[0] | state[1] | state[2] | state[3]) == 0) state[0] = 1;
}

Random::State Random::GetState() const { return {{state[0], state[1], state[2], state[3]}}; }

void Random::SetState(const State& newState) {
    if ((newState.words[0] | newState.words[1] | newState.words[2] | newState.words[3]) == 0) {
        *this = Random(0);
        return;
    }
    for (int i = 0; i < 4; ++i) state[i] = newState.words[i];
}

std::uint32_t Random::NextUInt() {
    std::uint32_t result = RotateLeft(state[1] * 5u, 7) * 9u;
    std::uint32_t t = state[1] << 9;
    state[2] ^= state[0];
    state[3] ^= state[1];
    state[1] ^= state[2];
    state[0] ^= state[3];
    state[2] ^= t;
    state[3] = RotateLeft(state[3], 11);
    return result;
}

float Random::Value() {
    // 24 bits is all a float holds in [0, 1]; dividing by 2^24 - 1 makes both ends reachable.
    return static_cast<float>(NextUInt() >> 8) / 16777215.0f;
}

float Random::Range(float min, float max) {
    float value = min + (max - min) * Value();
    // Rounding in the line above could step just past an end.
    return min <= max ? Mathf::Clamp(value, min, max) : Mathf::Clamp(value, max, min);
}

int Random::Range(int min, int maxExclusive) {
    if (maxExclusive <= min) return min;
    auto span = static_cast<std::uint32_t>(static_cast<std::int64_t>(maxExclusive) - min);
    // Rejecting the few raw values below 2^32 mod span removes the bias of a plain modulo.
    std::uint32_t threshold = (0u - span) % span;
    std::uint32_t r;
    do {
        r = NextUInt();
    } while (r < threshold);
    return static_cast<int>(static_cast<std::int64_t>(min) + r % span);
}

Color Random::ColorHSV(float hueMin, float hueMax, float saturationMin, float saturationMax, float valueMin,
                       float valueMax, float alphaMin, float alphaMax) {
    float h = Mathf::LerpUnclamped(hueMin, hueMax, Value());
    float s = Mathf::LerpUnclamped(saturationMin, saturationMax, Value());
    float v = Mathf::LerpUnclamped(valueMin, valueMax, Value());
    float a = Mathf::LerpUnclamped(alphaMin, alphaMax, Value());
    Color color = Color::HSVToRGB(h, s, v);
    color.a = a;
    return color;
}

Vector3 Random::InsideUnitSphere() {
    // Rejection from the enclosing cube uses only arithmetic, so every platform draws the same
    // points (library sin, cos and cbrt may differ in the last bit).
    for (;;) {
        Vector3 p(Range(-1.0f, 1.0f), Range(-1.0f, 1.0f), Range(-1.0f, 1.0f));
        if (p.SqrMagnitude() <= 1.0f) return p;
    }
}

Vector2 Random::InsideUnitCircle() {
    for (;;) {
        Vector2 p(Range(-1.0f, 1.0f), Range(-1.0f, 1.0f));
        if (p.SqrMagnitude() <= 1.0f) return p;
    }
}

Vector3 Random::OnUnitSphere() {
    for (;;) {
        Vector3 p = InsideUnitSphere();
        float sqr = p.SqrMagnitude();
        // Points near the centre have a poorly defined direction.
        if (sqr > 1e-4f) return p / std::sqrt(sqr);
    }
}

void Random::InitState(std::uint32_t seed) {
    GlobalGenerator& g = Global();
    std::lock_guard lock(g.mutex);
    g.random = Random(seed);
}

float Random::GlobalValue() {
    GlobalGenerator& g = Global();
    std::lock_guard lock(g.mutex);
    return g.random.Value();
}

float Random::GlobalRange(float min, float max) {
    GlobalGenerator& g = Global();
    std::lock_guard lock(g.mutex);
    return g.random.Range(min, max);
}

int Random::GlobalRange(int min, int maxExclusive) {
    GlobalGenerator& g = Global();
    std::lock_guard lock(g.mutex);
    return g.random.Range(min, maxExclusive);
}

Vector3 Random::GlobalInsideUnitSphere() {
    GlobalGenerator& g = Global();
    std::lock_guard lock(g.mutex);
    return g.random.InsideUnitSphere();
}

Vector2 Random::GlobalInsideUnitCircle() {
    GlobalGenerator& g = Global();
    std::lock_guard lock(g.mutex);
    return g.random.InsideUnitCircle();
}

}  // namespace engine
