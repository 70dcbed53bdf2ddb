/*
 * Holds one process-wide capture pointer, unowned and unlocked, null until SetCurrent is called.
 */
#include "engine/audio/AudioCapture.h"

namespace engine {
namespace {
AudioCapture* current = nullptr;
}

AudioCapture* AudioCapture::Current() { return current; }
void AudioCapture::SetCurrent(AudioCapture* capture) { current = capture; }

}  // namespace engine
