#pragma once
// One loaded Whisper model (whisper.cpp) and the text of a recording. Transcribe blocks and is
// meant for a worker thread; calls on one model take turns. whisper.cpp's warnings and errors
// become our warning lines; its progress chatter is dropped.
#include <filesystem>
#include <memory>
#include <mutex>
#include <span>
#include <string>

#include "engine/core/Result.h"

struct whisper_context;

namespace platform::stt {

class WhisperModel {
public:
    static constexpr int kSampleRate = 16000;

    // `threads` 0: half the cores, 1 to 4.
    static engine::Result<std::unique_ptr<WhisperModel>> Load(const std::filesystem::path& file, int threads = 0);
    ~WhisperModel();
    WhisperModel(const WhisperModel&) = delete;
    WhisperModel& operator=(const WhisperModel&) = delete;

    // The words of 16 kHz mono `samples` in `language` (a code whisper knows, such as "en", or
    // "auto"), greedy decoding, without the model's marks for sounds that are not words such as
    // "[BLANK_AUDIO]" or "(wind blowing)"; empty when it heard no words.
    engine::Result<std::string> Transcribe(std::span<const float> samples, const std::string& language);

    int threads() const { return threads_; }
    bool multilingual() const;

    // Whether whisper knows the language code ("en", "de", ...).
    static bool KnowsLanguage(const std::string& code);
    // The language of the device (LC_ALL, LC_MESSAGES, then LANG: "de_DE.UTF-8" is "de") when
    // whisper knows it, else "en".
    static std::string DeviceLanguage();

private:
    WhisperModel() = default;

    whisper_context* context_ = nullptr;
    int threads_ = 1;
    std::mutex mutex_;
};

// Removes the model's marks for what is not speech ("[BLANK_AUDIO]", "(music)", "*sigh*") and
// the spaces around what is left.
std::string SpokenWords(const std::string& text);

}  // namespace platform::stt
