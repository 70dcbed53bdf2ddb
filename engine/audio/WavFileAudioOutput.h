#pragma once
// Writes everything mixed to a 16-bit WAV file (the --audio-out option), optionally passing each
// block on to another output too. The header is rewritten after every block, so the file is a
// valid WAV of everything so far even when the program is killed.
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "engine/audio/AudioOutput.h"

namespace engine {

class WavFileAudioOutput : public AudioOutput {
public:
    // `next` (may be null) also receives every block, e.g. the real device.
    explicit WavFileAudioOutput(std::string path, std::unique_ptr<AudioOutput> next = nullptr);
    ~WavFileAudioOutput() override;
    WavFileAudioOutput(const WavFileAudioOutput&) = delete;
    WavFileAudioOutput& operator=(const WavFileAudioOutput&) = delete;

    // Opening (re)creates the file; failure to create it is logged and later blocks only go on.
    void Open(int sampleRate, int channels) override;
    void Write(const float* samples, std::size_t frames) override;

    bool isOpen() const { return file_ != nullptr; }
    const std::string& path() const { return path_; }
    std::uint64_t framesWritten() const { return framesWritten_; }

private:
    void Close();
    void RewriteHeader();

    std::string path_;
    std::unique_ptr<AudioOutput> next_;
    std::FILE* file_ = nullptr;
    std::uint64_t framesWritten_ = 0;
    bool failed_ = false;
};

}  // namespace engine
