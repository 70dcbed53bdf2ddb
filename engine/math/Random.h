#pragma once
// Seedable pseudo-random numbers (xoshiro128**) that give the same sequence for a seed on every
// platform and standard library, plus one process-wide generator behind the Global* functions.
// An instance owns only its 128-bit state and is not thread-safe; the global one is locked.
#include <cstdint>

#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace engine {

class Random {
public:
    // The generator's full position in its sequence, for saving and resuming a stream exactly.
    struct State {
        std::uint32_t words[4];
    };

    explicit Random(std::uint32_t seed);

    State GetState() const;
    // An all-zero state would only ever produce zeros, so it is replaced by the state of seed 0.
    void SetState(const State& newState);

    // The raw 32-bit output the other draws are built from.
    std::uint32_t NextUInt();
    // Uniform in [0, 1], both ends included.
    float Value();
    // Uniform in [min, max], both ends included (the order of the two does not matter).
    float Range(float min, float max);
    // Uniform integer in [min, maxExclusive); min when the range is empty.
    int Range(int min, int maxExclusive);
    // A colour drawn uniformly in HSV within the given ranges (each 0..1). The draws are made in
    // the order hue, saturation, value, alpha, so a seed gives the same colour everywhere.
    Color ColorHSV(float hueMin = 0.0f, float hueMax = 1.0f, float saturationMin = 0.0f,
                   float saturationMax = 1.0f, float valueMin = 0.0f, float valueMax = 1.0f,
                   float alphaMin = 1.0f, float alphaMax = 1.0f);
    // Uniform inside (or on) the unit ball / disc.
    Vector3 InsideUnitSphere();
    Vector2 InsideUnitCircle();
    // Uniform on the unit sphere's surface.
    Vector3 OnUnitSphere();

    // The process-wide generator. It starts from a seed taken from the operating system, so
    // each run differs until InitState fixes the sequence.
    static void InitState(std::uint32_t seed);
    static float GlobalValue();
    static float GlobalRange(float min, float max);
    static int GlobalRange(int min, int maxExclusive);
    static Vector3 GlobalInsideUnitSphere();
    static Vector2 GlobalInsideUnitCircle();

private:
    std::uint32_t state[4];
};

}  // namespace engine
