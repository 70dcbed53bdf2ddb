/*
 * Runs one question at a time through a single reused event and an asking flag. SetNewQuest fills
 * and sizes the dialog, opens it, empties the event and raises the flag. Either button lowers the
 * flag and starts the close, but only confirm fires the event.
 */
#include "src/ui/PanelQuest.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/core/Log.h"
#include "platform/device/Haptics.h"

namespace Scripts::UI {

using platform::device::Haptics;

void PanelQuest::Awake() {
    if (instance && instance.get() != this)
        engine::LogWarning("PanelQuest: a second question panel was created; the newest one is used");
    instance = this;
    if (panelQuest) panelQuest->gameObject()->SetActive(false);
}

void PanelQuest::Start() {
    // The listeners capture a Ref and test it, so a press that outlives the panel does nothing.
    engine::Ref<PanelQuest> self = this;
    if (btnOk) btnOk->onClick.AddListener([self] { if (self) self->OnConfirm(); });
    else engine::LogWarning("PanelQuest: no confirm button set; questions cannot be confirmed");
    if (BtnCancel) BtnCancel->onClick.AddListener([self] { if (self) self->OnCancel(); });
}

void PanelQuest::OnDestroy() {
    if (instance.get() == this) instance = nullptr;
}

PanelQuest::YesQuestEvent& PanelQuest::SetNewQuest(const std::string& content, bool showBtnCancel,
                                                   const std::string& btnOkText) {
    if (contentText) contentText->text = content;
    if (okText) okText->text = btnOkText;
    FitDialog();
    if (panelQuest) panelQuest->Open(true);
    else engine::LogWarning("PanelQuest: no dialog set; the question is not shown");
    if (BtnCancel) BtnCancel->gameObject()->SetActive(showBtnCancel);
    onYesQuest.RemoveAllListeners();
    asking_ = true;
    Haptics::LightTapCurrent();
    return onYesQuest;
}

void PanelQuest::FitDialog() {
    engine::RectTransform* dialog = panelQuest ? panelQuest->rectUI.get() : nullptr;
    engine::Text* text = contentText.get();
    engine::RectTransform* area = text ? text->rectTransform() : nullptr;
    if (!dialog || !area) return;
    if (authoredHeight_ < 0.0f) authoredHeight_ = dialog->sizeDelta().y;
    // The height the dialog keeps around its text (margins, buttons) stays what it was authored.
    dialog->SetSizeDelta({dialog->sizeDelta().x, authoredHeight_});
    // Measured at the authored height, so growth left from an earlier message does not count. A
    // dialog of 300 with a text area of 100 keeps 200 around it; text that prefers 250 then wants
    // 450.
    const float around = dialog->rect().height - area->rect().height;
    const engine::RectTransform* screen = dialog->parentRectTransform();
    const float tallest = screen ? screen->rect().height * kMaxScreenShare : authoredHeight_;
    const float wanted = text->preferredHeight() + around;
    // The inner max keeps the upper bound from dropping below the authored height, since
    // std::clamp needs ordered bounds.
    dialog->SetSizeDelta({dialog->sizeDelta().x, std::clamp(wanted, authoredHeight_, std::max(authoredHeight_, tallest))});
}

void PanelQuest::OnConfirm() {
    if (!asking_) return;
    // The flag drops and the close starts before the listeners run, so a question set by a
    // listener is not closed by this same press.
    asking_ = false;
    if (panelQuest) panelQuest->Open(false);
    onYesQuest.Invoke();
    Haptics::LightTapCurrent();
}

void PanelQuest::OnCancel() {
    // Closing again while the dialog scales away only restarts the shrink from where it is.
    asking_ = false;
    if (panelQuest) panelQuest->Open(false);
}

}  // namespace Scripts::UI
