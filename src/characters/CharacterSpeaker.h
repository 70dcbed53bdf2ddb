#pragma once
// A character's voice as the characters' own screens use it: plays a clip in the character's
// voice. The speech component (src/voice, above this folder) is one; the creator finds it on the
// model being edited through this.
#include <memory>

#include "engine/audio/AudioClip.h"

namespace Scripts::Player {

class CharacterSpeaker {
public:
    virtual void Speech(std::shared_ptr<engine::AudioClip> clip) = 0;

protected:
    ~CharacterSpeaker() = default;
};

}  // namespace Scripts::Player
