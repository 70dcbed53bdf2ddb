#include "src/voice/HoldToTalk.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/audio/AudioCapture.h"
#include "engine/audio/Resampler.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/ui/RectTransform.h"

namespace Scripts::Voice {
namespace {

// Below these a recording is silence: a quiet room on a laptop microphone stays well under
// them, while speech at arm's length peaks far above.
constexpr float kSilenceRms = 0.004f;
constexpr float kSilencePeak = 0.02f;

std::string Seconds(double seconds) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.1f s", seconds);
    return buffer;
}

std::vector<float> ToMono(const std::vector<float>& samples, int channels) {
    if (channels <= 1) return samples;
    std::vector<float> mono(samples.size() / static_cast<size_t>(channels));
    for (size_t frame = 0; frame < mono.size(); ++frame) {
        float sum = 0;
        for (int c = 0; c < channels; ++c) sum += samples[frame * static_cast<size_t>(channels) + static_cast<size_t>(c)];
        mono[frame] = sum / static_cast<float>(channels);
    }
    return mono;
}

}  // namespace

std::string HoldToTalk::UnavailableReason() const {
    engine::AudioCapture* capture = engine::AudioCapture::Current();
    if (!capture) return "Voice input is off: no microphone is set up in this run";
    if (std::string reason = capture->unavailableReason(); !reason.empty()) return "Voice input is off: " + reason;
    // Recognition is not part of this build yet: say so rather than record for nothing.
    return "Voice input is off: this build has no speech recogniser";
}

void HoldToTalk::OnEnable() {
    Selectable::OnEnable();
    if (!recording_) recording_ = std::make_shared<engine::VoiceRecording>(kLimitSeconds);
    const std::string reason = UnavailableReason();
    interactable = reason.empty();
    ShowLevel(-1);
    if (!reason.empty()) ShowStatus(reason);
}

void HoldToTalk::OnDisable() {
    if (state_ == State::Recording) Release();
    Selectable::OnDisable();
}

void HoldToTalk::OnPointerDown(engine::PointerEventData& eventData) {
    Selectable::OnPointerDown(eventData);
    if (IsInteractable()) Press();
}

void HoldToTalk::OnPointerUp(engine::PointerEventData& eventData) {
    Selectable::OnPointerUp(eventData);
    if (state_ == State::Recording) Release();
}

void HoldToTalk::Update() {
    if (state_ == State::Fed) {
        Release();
        return;
    }
    const bool typing = inputChat && inputChat->isFocused();
    if (state_ == State::Idle && !typing && IsInteractable() && engine::Input::GetKeyDown(engine::KeyCode::Space)) Press();
    else if (state_ == State::Recording && engine::Input::GetKeyUp(engine::KeyCode::Space) && !engine::Input::GetMouseButton(0))
        Release();
    if (state_ != State::Recording) return;
    if (recording_->full()) {
        Release();
        return;
    }
    ShowLevel(recording_->level());
}

void HoldToTalk::Press() {
    if (state_ != State::Idle) return;
    engine::AudioCapture* capture = engine::AudioCapture::Current();
    if (!capture) return;
    recording_->Take();
    if (auto started = capture->Start(*recording_); !started) {
        ShowStatus("Voice input is off: " + started.error().text);
        return;
    }
    state_ = State::Recording;
    if (caption) caption->text = "Listening";
    ShowLevel(0);
}

void HoldToTalk::FeedHeld(const std::vector<float>& samples, int channels, int sampleRate) {
    if (state_ == State::Recording) Release();
    if (!recording_) recording_ = std::make_shared<engine::VoiceRecording>(kLimitSeconds);
    recording_->Take();
    const std::vector<float> mono = ToMono(samples, channels);
    recording_->Append(engine::Resampler::Convert(mono, 1, sampleRate, engine::VoiceRecording::kSampleRate));
    state_ = State::Fed;
    ShowLevel(recording_->level());
}

void HoldToTalk::Release() {
    if (state_ == State::Recording) {
        if (engine::AudioCapture* capture = engine::AudioCapture::Current()) capture->Stop();
    }
    state_ = State::Idle;
    const bool cut = recording_->full();
    const std::vector<float> samples = recording_->Take();
    if (caption) caption->text = "Hold to talk";
    ShowLevel(-1);
    Finish(samples, cut);
}

void HoldToTalk::Finish(const std::vector<float>& samples, bool cutAtLimit) {
    double sum = 0;
    float peak = 0;
    for (float s : samples) {
        sum += static_cast<double>(s) * s;
        peak = std::max(peak, std::fabs(s));
    }
    const double seconds = static_cast<double>(samples.size()) / engine::VoiceRecording::kSampleRate;
    const float rms = samples.empty() ? 0.0f : static_cast<float>(std::sqrt(sum / static_cast<double>(samples.size())));
    std::string line = cutAtLimit ? "Stopped at the " + Seconds(kLimitSeconds) + " limit. " : "";
    if (samples.empty()) line += "Nothing was recorded; nothing was sent.";
    else if (rms < kSilenceRms && peak < kSilencePeak) line += "Heard only silence (" + Seconds(seconds) + "); nothing was sent.";
    else line += "Recorded " + Seconds(seconds) + ", but this build has no speech recogniser; nothing was sent.";
    lastOutcome_ = line;
    engine::Log("voice input: " + line);
    ShowStatus(line);
}

void HoldToTalk::ShowStatus(const std::string& line) {
    if (!statusLine) return;
    statusLine->text = line;
    statusLine->gameObject()->SetActive(!line.empty());
}

void HoldToTalk::ShowLevel(float level) {
    if (!levelMeter) return;
    levelMeter->gameObject()->SetActive(level >= 0);
    if (level < 0) return;
    auto* button = dynamic_cast<engine::RectTransform*>(levelMeter->parent());
    const float width = button ? button->rect().width : 200.0f;
    levelMeter->SetSizeDelta({std::clamp(level, 0.0f, 1.0f) * width, levelMeter->sizeDelta().y});
}

}  // namespace Scripts::Voice
