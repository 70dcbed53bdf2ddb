#pragma once
// The chat window's talk button: held (pointer, or the space bar on the desktop while the text
// field is not focused) it records from the microphone at 16 kHz mono, showing the level in a
// bar inside the button, and stops at 30 s; released, the recording goes to the speech
// recogniser (platform::stt::SpeechInput, on its worker) unless it is silence or noise, and the
// words it hears land in the text field, after what is typed there, to be edited and sent with
// Send like a typed line (or sent at once with voice.inputAutoSend). Automation feeds a decoded
// WAV through the same path (FeedHeld). The button is shown disabled, with one line saying why,
// when there is no microphone or no recogniser; each press ends with one outcome line in
// statusLine (and the log), and nothing is sent by it unless the player asked for that.
// The recording is shared by the copies of this component only until one of them records.
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/VoiceRecording.h"
#include "engine/core/Ref.h"
#include "engine/core/Result.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

namespace Scripts::Voice {

class HoldToTalk : public engine::Cloneable<HoldToTalk, engine::Selectable> {
public:
    static constexpr double kLimitSeconds = 30.0;

    // The chat's text field: the space bar talks only while it is not focused.
    engine::Ref<engine::InputField> inputChat;
    // The chat's Send: pressed for the player when voice.inputAutoSend is on.
    engine::Ref<engine::Button> sendButton;
    // The bar inside the button whose width follows the level while held.
    engine::Ref<engine::RectTransform> levelMeter;
    engine::Ref<engine::Text> caption;
    // One line under the chat: why the button is off, or how the last press ended.
    engine::Ref<engine::Text> statusLine;

    // Empty when a press can record and be recognised; otherwise why not.
    std::string UnavailableReason() const;
    bool IsHeld() const { return state_ == State::Recording || state_ == State::Fed; }
    // A recording is with the recogniser; the next press waits for it.
    bool IsRecognising() const { return recognising_; }
    const std::string& lastOutcome() const { return lastOutcome_; }

    // Records `samples` (interleaved, any rate and channel count) as if the button were held
    // while they played; the release follows in the next frame. Works without a microphone.
    void FeedHeld(const std::vector<float>& samples, int channels, int sampleRate);

    void OnPointerDown(engine::PointerEventData& eventData) override;
    void OnPointerUp(engine::PointerEventData& eventData) override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    enum class State { Idle, Recording, Fed };

    void Press();
    void Release();
    // The outcome of one press: what was heard, and what became of it.
    void Finish(const std::vector<float>& samples, bool cutAtLimit);
    void ShowStatus(const std::string& line);
    void ShowLevel(float level);
    void OnHeard(engine::Result<std::string> text, double seconds, const std::string& prefix);

    std::shared_ptr<engine::VoiceRecording> recording_;
    State state_ = State::Idle;
    std::string lastOutcome_;
    bool recognising_ = false;
};

}  // namespace Scripts::Voice
