/*
 * Copies mixed audio into a WAV file and, if there is one, to a second output. Open starts the
 * file with a header for zero frames; Write forwards the block, appends it as PCM and lets
 * RewriteHeader update the sizes from framesWritten_. When the file cannot be created or a block
 * cannot be written, file_ is null and later blocks are only forwarded.
 */
#include "engine/audio/WavFileAudioOutput.h"

#include <algorithm>
#include <span>
#include <vector>

#include "engine/audio/WavFile.h"
#include "engine/core/Log.h"

namespace engine {
namespace {

// The RIFF size fields are 32 bits; past that the data still goes on the file but the header
// keeps claiming the largest size it can express.
constexpr std::uint64_t kMaxDataBytes = 0xFFFFFFFFull - 36;

}  // namespace

WavFileAudioOutput::WavFileAudioOutput(std::string path, std::unique_ptr<AudioOutput> next)
    : path_(std::move(path)), next_(std::move(next)) {}

WavFileAudioOutput::~WavFileAudioOutput() { Close(); }

void WavFileAudioOutput::Open(int sampleRate, int channels) {
    AudioOutput::Open(sampleRate, channels);
    if (next_) next_->Open(sampleRate, channels);
    // Releases the file of an earlier Open before its handle is overwritten below.
    Close();
    framesWritten_ = 0;
    file_ = std::fopen(path_.c_str(), "wb");
    if (!file_) {
        // Logged once for a run of failed opens; a successful one resets the flag.
        if (!failed_) LogError("audio: cannot create WAV output file " + path_);
        failed_ = true;
        return;
    }
    failed_ = false;
    RewriteHeader();
}

void WavFileAudioOutput::Write(const float* samples, std::size_t frames) {
    if (next_) next_->Write(samples, frames);
    if (!file_ || frames == 0) return;
    std::vector<std::uint8_t> pcm;
    WavFile::AppendPcm16(pcm, std::span(samples, frames * static_cast<std::size_t>(channels_)));
    if (std::fwrite(pcm.data(), 1, pcm.size(), file_) != pcm.size()) {
        LogError("audio: writing " + path_ + " failed; the file stops here");
        Close();
        return;
    }
    framesWritten_ += frames;
    RewriteHeader();
}

void WavFileAudioOutput::RewriteHeader() {
    const std::uint64_t bytes = framesWritten_ * static_cast<std::uint64_t>(channels_) * 2;
    const auto header = WavFile::Header16(channels_, sampleRate_,
                                          static_cast<std::uint32_t>(std::min(bytes, kMaxDataBytes)));
    // Overwrites the 44 bytes at the start, then returns to the end so that the next block is
    // appended after the earlier ones.
    std::fseek(file_, 0, SEEK_SET);
    std::fwrite(header.data(), 1, header.size(), file_);
    std::fseek(file_, 0, SEEK_END);
    std::fflush(file_);
}

void WavFileAudioOutput::Close() {
    if (!file_) return;
    std::fclose(file_);
    file_ = nullptr;
}

}  // namespace engine
