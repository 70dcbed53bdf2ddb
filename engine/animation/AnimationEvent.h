#pragma once
// What an animator reports when a playing clip passes one of its events: the event's function
// name and the weight the clip had in its layer's mix at that moment (0 to 1), so a listener can
// ignore events of clips that are barely blended in.
#include <string>

namespace engine {

struct AnimationEvent {
    std::string functionName;
    float animatorClipInfoWeight = 0;
};

}  // namespace engine
