#pragma once
// A clip: its length, whether it loops, the events along it and the function that poses the
// bones at a time. Clips are shared data (held by shared_ptr), so every character that plays the
// same controller plays the same clips; a clip keeps no per-character state.
#include <functional>
#include <string>
#include <vector>

#include "engine/animation/Pose.h"

namespace engine {

struct AnimationClip {
    struct Event {
        float time = 0;  // seconds from the clip's start
        std::string functionName;
    };

    std::string name;
    float length = 1;  // seconds; a clip shorter than a millisecond counts as one millisecond
    bool loop = true;
    std::vector<Event> events;
    // Poses the bones (indices into the controller's bone list) at a time in [0, length].
    std::function<void(float time, Pose& pose)> sample;

    float safeLength() const { return length > 0.001f ? length : 0.001f; }
};

}  // namespace engine
