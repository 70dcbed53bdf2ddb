/*
 * Records the microphone while the button or the space bar is held and turns the recording into
 * text in the chat field. Press starts the capture; Release stops it and passes the samples to
 * Finish, which sorts out silence and noise before handing sound to the recogniser. OnHeard
 * receives the answer, fills the field and may press Send. FeedHeld enters the same path with
 * ready-made samples. A new press needs state_ to be Idle and recognising_ to be clear.
 */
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
#include "platform/stt/HeardSound.h"
#include "platform/stt/SpeechInput.h"

namespace Scripts::Voice {
namespace {

std::string Seconds(double seconds) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.1f s", seconds);
    return buffer;
}

// Averages the interleaved channels of each frame: a stereo pair of 0.2 and 0.6 becomes 0.4. The
// integer division drops an incomplete last frame, and the early return also keeps a channel count
// of zero out of the division.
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

// Returns the first obstacle found, or an empty string when voice input can run.
std::string HoldToTalk::UnavailableReason() const {
    engine::AudioCapture* capture = engine::AudioCapture::Current();
    if (!capture) return "Voice input is off: no microphone is set up in this run";
    if (std::string reason = capture->unavailableReason(); !reason.empty()) return "Voice input is off: " + reason;
    if (!platform::stt::SpeechInput::Shared()) return "Voice input is off: speech recognition is not set up in this run";
    return {};
}

void HoldToTalk::OnEnable() {
    Selectable::OnEnable();
    // Press and Update use the recording without a check, so it must exist before the button can
    // be held.
    if (!recording_) recording_ = std::make_shared<engine::VoiceRecording>(kLimitSeconds);
    const std::string reason = UnavailableReason();
    interactable = reason.empty();
    ShowLevel(-1);
    if (!reason.empty()) ShowStatus(reason);
}

void HoldToTalk::OnDisable() {
    // Hiding the button in mid-recording counts as letting go: the capture stops and what was said
    // is still processed.
    if (state_ == State::Recording) Release();
    Selectable::OnDisable();
}

void HoldToTalk::OnPointerDown(engine::PointerEventData& eventData) {
    Selectable::OnPointerDown(eventData);
    if (IsInteractable()) Press();
}

void HoldToTalk::OnPointerUp(engine::PointerEventData& eventData) {
    Selectable::OnPointerUp(eventData);
    // The limit or the space bar may have ended the recording before the pointer lifts, hence the
    // check.
    if (state_ == State::Recording) Release();
}

void HoldToTalk::Update() {
    // Samples from FeedHeld are released here, on the next Update, instead of inside FeedHeld
    // itself.
    if (state_ == State::Fed) {
        Release();
        return;
    }
    const bool typing = inputChat && inputChat->isFocused();
    // Space starts a recording only while the chat field lacks focus, or typing a space would set
    // it off. Letting go of Space is ignored while the main mouse button is down, since the
    // pointer may still be holding the button.
    if (state_ == State::Idle && !typing && IsInteractable() && engine::Input::GetKeyDown(engine::KeyCode::Space)) Press();
    else if (state_ == State::Recording && engine::Input::GetKeyUp(engine::KeyCode::Space) && !engine::Input::GetMouseButton(0))
        Release();
    if (state_ != State::Recording) return;
    // Reaching the limit ends the recording even though the button is still held; another one
    // needs a fresh press.
    if (recording_->full()) {
        Release();
        return;
    }
    ShowLevel(recording_->level());
}

void HoldToTalk::Press() {
    if (state_ != State::Idle || recognising_) return;
    engine::AudioCapture* capture = engine::AudioCapture::Current();
    if (!capture) return;
    recording_->Take();
    // A failed start leaves state_ at Idle, so the next press can try again.
    if (auto started = capture->Start(*recording_); !started) {
        ShowStatus("Voice input is off: " + started.error().text);
        return;
    }
    state_ = State::Recording;
    if (caption) caption->text = "Listening";
    ShowLevel(0);
}

// Mixes the samples to mono, converts them to the recording's own rate and marks them Fed. A live
// recording is finished first; if that, or an earlier one, is still being recognised, the new
// samples are turned away.
void HoldToTalk::FeedHeld(const std::vector<float>& samples, int channels, int sampleRate) {
    if (state_ == State::Recording) Release();
    if (recognising_) {
        ShowStatus("Still making out the last recording; this one was not heard.");
        lastOutcome_ = "Still making out the last recording; this one was not heard.";
        engine::Log("voice input: " + lastOutcome_);
        return;
    }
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
    // Read before Take hands the samples out, so that Finish can report a recording cut at the
    // limit.
    const bool cut = recording_->full();
    const std::vector<float> samples = recording_->Take();
    if (caption) caption->text = "Hold to talk";
    ShowLevel(-1);
    Finish(samples, cut);
}

// Only Sound with a recogniser present goes on to recognition and returns early; every other case
// ends in the shared lines that log and show the outcome.
void HoldToTalk::Finish(const std::vector<float>& samples, bool cutAtLimit) {
    const platform::stt::HeardSound heard = platform::stt::HeardSound::Of(samples);
    std::string line = cutAtLimit ? "Stopped at the " + Seconds(kLimitSeconds) + " limit. " : "";
    std::shared_ptr<platform::stt::SpeechInput> recogniser = platform::stt::SpeechInput::Shared();
    switch (heard.kind) {
    case platform::stt::HeardKind::Nothing: line += "Nothing was recorded; nothing was sent."; break;
    case platform::stt::HeardKind::Silence: line += "Heard only silence (" + Seconds(heard.seconds) + "); nothing was sent."; break;
    case platform::stt::HeardKind::Noise: line += "Heard only noise, no voice (" + Seconds(heard.seconds) + "); nothing was sent."; break;
    case platform::stt::HeardKind::Sound:
        if (!recogniser) {
            line += "Recorded " + Seconds(heard.seconds) + ", but speech recognition is not set up in this run; nothing was sent.";
            break;
        }
        line += "Making out " + Seconds(heard.seconds) + " of speech...";
        // Turns away Press and FeedHeld until OnHeard clears it.
        recognising_ = true;
        if (caption) caption->text = "Listening...";
        {
            engine::Ref<HoldToTalk> self = this;
            const double seconds = heard.seconds;
            // The final status line replaces this one, so the notice about the limit travels with
            // the callback.
            const std::string prefix = cutAtLimit ? "Stopped at the " + Seconds(kLimitSeconds) + " limit. " : "";
            recogniser->Recognize(samples, [self, seconds, prefix](engine::Result<std::string> text) {
                if (self) self->OnHeard(std::move(text), seconds, prefix);
            });
        }
        lastOutcome_ = line;
        ShowStatus(line);
        return;
    }
    lastOutcome_ = line;
    engine::Log("voice input: " + line);
    ShowStatus(line);
}

void HoldToTalk::OnHeard(engine::Result<std::string> text, double seconds, const std::string& prefix) {
    // Cleared on every path, failure included, or no later press would be accepted.
    recognising_ = false;
    if (caption) caption->text = "Hold to talk";
    std::string line = prefix;
    if (!text) {
        line += "Could not make out the recording: " + text.error().text + "; nothing was sent.";
    } else if (text->empty()) {
        line += "Heard no words (" + Seconds(seconds) + "); nothing was sent.";
    } else {
        // After what the player has typed, so that talking adds to the line.
        std::string field = inputChat ? inputChat->text() : std::string();
        // A field holding "hello" and the heard word "there" give "hello there"; an empty field or
        // one ending in a space gets no extra space.
        if (!field.empty() && field.back() != ' ') field += ' ';
        field += *text;
        if (inputChat) inputChat->SetText(field);
        const auto settings = platform::stt::SpeechInput::Shared() ? platform::stt::SpeechInput::Shared()->settings()
                                                                  : platform::stt::SpeechInputSettings{};
        engine::Button* send = sendButton.get();
        // Sending goes through the button's own click event, and only while the button is active
        // and interactable; otherwise the text waits in the field.
        if (settings.autoSend && send && send->isActiveAndEnabled() && send->IsInteractable()) {
            line += "Heard " + Seconds(seconds) + " of speech and sent it.";
            // The outcome is stored and shown before the click, so a status set by a click
            // listener is not overwritten.
            lastOutcome_ = line;
            engine::Log("voice input: " + line);
            ShowStatus(line);
            send->onClick.Invoke();
            return;
        }
        line += "Heard " + Seconds(seconds) + " of speech: edit the line if needed and press Send.";
    }
    lastOutcome_ = line;
    engine::Log("voice input: " + line);
    ShowStatus(line);
}

void HoldToTalk::ShowStatus(const std::string& line) {
    if (!statusLine) return;
    statusLine->text = line;
    statusLine->gameObject()->SetActive(!line.empty());
}

// A negative level hides the meter, while zero shows it with no width. Otherwise the level is a
// share of the parent's width: 0.25 in a parent 300 wide gives 75, and anything above 1 fills it.
void HoldToTalk::ShowLevel(float level) {
    if (!levelMeter) return;
    levelMeter->gameObject()->SetActive(level >= 0);
    if (level < 0) return;
    auto* button = dynamic_cast<engine::RectTransform*>(levelMeter->parent());
    const float width = button ? button->rect().width : 200.0f;
    levelMeter->SetSizeDelta({std::clamp(level, 0.0f, 1.0f) * width, levelMeter->sizeDelta().y});
}

}  // namespace Scripts::Voice
