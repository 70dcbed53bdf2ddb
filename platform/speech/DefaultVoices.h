#pragma once
// The voice models packed with the game: two female and one male English espeak-ng voice,
// registered as resources ("voices/en-female-1", "voices/en-female-2", "voices/en-male-1", each
// with its ".config"). The program registers them at start; registering again restores them.
#include <string>
#include <vector>

namespace platform::speech {

void RegisterDefaultVoices();
// The keys RegisterDefaultVoices registers, female voices first.
const std::vector<std::string>& DefaultVoiceKeys();

}  // namespace platform::speech
