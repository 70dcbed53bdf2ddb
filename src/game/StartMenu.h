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

    // Scene settings: the greeting lines and the clip for each line, same index.
    std::vector<std::string> speakTexts;
    std::vector<std::shared_ptr<engine::AudioClip>> speakClip;
    // The label the lines are shown in; its parent is the speech bubble placed by the head.
    engine::Ref<engine::Text> messageText;

    // Finds the current model, starts the greeting and puts the bubble by the model's head.
    void Start() override;
    // The greeting stops with the start menu and does not come back when it is shown again.
    void OnDisable() override;

    engine::Routine Greeting();

private:
    void SpeakLine(size_t index);
    void PlaceBubble();
};

}  // namespace Scripts::UI
