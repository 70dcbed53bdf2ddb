#pragma once
// The one dialog for the game's notices ("OK") and yes-or-no questions ("Yes" with Cancel). A
// caller hands it the message and the confirm caption, gets back the confirm event emptied of
// earlier listeners, and adds the one reaction it wants. It owns the confirm event; the dialog,
// its labels and buttons are scene objects it refers to.
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "src/ui/PanelScale.h"

namespace Scripts::UI {

class PanelQuest : public engine::Cloneable<PanelQuest> {
public:
    // Raised when the confirm button is pressed while a question is shown.
    class YesQuestEvent : public engine::Event<> {};

    // The question panel of the running scene; set in Awake, cleared when it is destroyed.
    static inline engine::Ref<PanelQuest> instance;

    // Scene settings.
    engine::Ref<PanelScale> panelQuest;
    engine::Ref<engine::Text> contentText;
    engine::Ref<engine::Text> okText;
    engine::Ref<engine::Button> btnOk;
    engine::Ref<engine::Button> BtnCancel;

    YesQuestEvent onYesQuest;

    // The dialog grows with a long message, up to this share of the screen's height; a message
    // longer still is set smaller (the label's best fit), so the buttons are never covered.
    static constexpr float kMaxScreenShare = 0.8f;

    // Shows the message (bold markup allowed) with the confirm caption, and the Cancel button
    // only for a question. A new question replaces one still shown, whose listeners are dropped.
    // Add the confirmed action to the returned event right away; it runs at most once per press.
    YesQuestEvent& SetNewQuest(const std::string& content, bool showBtnCancel, const std::string& btnOkText);

    // True from SetNewQuest until the dialog was answered by either button.
    bool IsAsking() const { return asking_; }

    // Registers the panel and hides the dialog, so the game starts with none shown.
    void Awake() override;
    // Connects the two buttons once.
    void Start() override;
    void OnDestroy() override;

private:
    // Sizes the dialog for the message (never below its authored height).
    void FitDialog();
    void OnConfirm();
    void OnCancel();

    // The dialog keeps its buttons pressable while it scales away for half a second; confirm
    // presses in that time are ignored, so a double tap never confirms twice.
    bool asking_ = false;
    float authoredHeight_ = -1.0f;
};

}  // namespace Scripts::UI
