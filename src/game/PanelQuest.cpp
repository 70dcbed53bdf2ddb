/*
 * Shows one question at a time in a shared dialog. SetNewQuest fills and opens it and returns the
 * event on which the caller then registers its answer. The asking_ flag lets a question be
 * confirmed once; cancelling clears it without invoking the event.
 */
#include "src/game/PanelQuest.h"

#include "engine/core/GameObject.h"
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
    if (panelQuest) panelQuest->Open(true);
    else engine::LogWarning("PanelQuest: no dialog set; the question is not shown");
    if (BtnCancel) BtnCancel->gameObject()->SetActive(showBtnCancel);
    // Callers subscribe after this returns, so the handlers of an earlier, unanswered question
    // must go now or they would run on this answer.
    onYesQuest.RemoveAllListeners();
    asking_ = true;
    Haptics::LightTapCurrent();
    return onYesQuest;
}

void PanelQuest::OnConfirm() {
    if (!asking_) return;
    // Flag and dialog are settled before the event runs, because a handler may ask the next
    // question; doing it afterwards would close that one and leave it unanswerable.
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
