#pragma once
// The ears of the scene, usually on the camera: positional sources are heard from its position
// and panned by its right-hand side. When several are enabled the most recently enabled one
// listens; with none, positional sources play as if they were not positional.
#include <vector>

#include "engine/core/Behaviour.h"

namespace engine {

class AudioListener : public Cloneable<AudioListener> {
public:
    // The listener in use, or null.
    static AudioListener* Current();

    AudioListener() = default;
    AudioListener(const AudioListener& other) = default;
    ~AudioListener() override;

    void OnEnable() override;
    void OnDisable() override;

private:
    static std::vector<AudioListener*>& Enabled();
};

}  // namespace engine
