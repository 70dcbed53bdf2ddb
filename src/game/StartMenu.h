#pragma once
// The start menu shown before sign-in: the character standing on it greets the player with
// authored lines, shown one after another in a speech bubble by its head, each spoken with its
// own clip. The greeting runs once per start menu, when it first starts; it owns only the lines
// and clips, the label and the model are scene objects.
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/ui/Text.h"

namespace Scripts::UI {

class StartMenu : public engine::Cloneable<StartMenu> {
public:
    // Seconds before the first line, and between one line and the next.
    static constexpr float kFirstLineDelay = 1.0f;
    static constexpr float kLineInterval = 5.0f;
    // The longest a line waits for a clip that is on its way (seconds of real time).
    static constexpr float kClipWait = 5.0f;
    // Metres from the head point to the bubble's near edge when it stands beside the head.
    static constexpr float kBubbleGap = 0.3f;

    // Scene settings: the greeting lines and the clip for each line, same index.
    std::vector<std::string> speakTexts;
    std::vector<std::shared_ptr<engine::AudioClip>> speakClip;
    // Entry i is set while clip i is still being made by whoever makes it (the program's voice
    // synthesises the lines as the scene starts and clears the mark when the clip is in place).
    // A line that falls due while its clip is on its way waits for it, up to kClipWait, so a slow
    // or busy machine delays the greeting rather than silencing it.
    std::vector<bool> speakClipPending;
    // The label the lines are shown in; its parent is the speech bubble placed by the head.
    engine::Ref<engine::Text> messageText;

    // Finds the current model, starts the greeting and puts the bubble by the model's head.
    void Start() override;
    // The greeting stops with the start menu and does not come back when it is shown again.
    void OnDisable() override;
    // Puts the bubble by the head again when the screen changes shape.
    void LateUpdate() override;

    engine::Routine Greeting();

private:
    void SpeakLine(size_t index);
    void PlaceBubble();

    int placedWidth_ = 0;
    int placedHeight_ = 0;
};

}  // namespace Scripts::UI
