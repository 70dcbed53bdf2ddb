#pragma once
// The headless device: plays into nothing, but counts what it was given so a run can tell that
// audio was being produced at the pace of the game.
#include <atomic>
#include <cstdint>

#include "engine/audio/AudioOutput.h"

namespace engine {

class NullAudioOutput : public AudioOutput {
public:
    void Write(const float*, std::size_t frames) override { framesWritten_ += frames; }
    std::uint64_t framesWritten() const { return framesWritten_; }

private:
    std::atomic<std::uint64_t> framesWritten_{0};
};

}  // namespace engine
