#pragma once
// The room building screen: shows the building view, the room counter and buttons floating over
// the house (an add button over every free spot while the limit allows another room, an edit
// button over every room), opens the room panel for a tapped button and saves when it closes.
// It does not open over a panel that holds the house still (the menu, the chat). It owns the
// buttons it places; the panel, the layer and the templates are scene objects.
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "src/world/BtnRoomUI.h"
#include "src/world/ObjectItem.h"
#include "src/game/PanelRoom.h"

namespace Scripts::UI::Build {

class CustomizeRoomUI : public engine::Cloneable<CustomizeRoomUI> {
public:
    static constexpr float kDuration = 0.5f;

    // Scene settings.
    engine::Ref<PanelRoom> panelRoom;
    engine::Ref<engine::RectTransform> rectUI;
    engine::Ref<engine::Button> btnAddRoomPrefab;
    // The button of an edit copy sits on its first child.
    engine::Ref<engine::Transform> btnEditRoomPrefab;
    engine::Ref<engine::Text> textRoomSlot;

    std::vector<BtnRoomUI> listBtnRoom;
    engine::Ref<engine::Camera> cam;

    // Lends the coins component (src/economy, below) its way to the open builder.
    void Awake() override;
    void Open(bool active);
    // Also called by the coins component after a room slot was bought.
    void SetupButtons();
    bool IsMaxRoom();
    void OpenPanelRoom(const BtnRoomUI& btn, Scripts::World::ObjectItem* select);
    // Bound to the panel's onClosed: every way the panel closes brings the buttons back.
    void OnPanelRoomClose();

    // "{count}<size=50>/{max}</size>".
    static std::string SlotLabel(int count, int max);

    void Start() override;
    void LateUpdate() override;

private:
    // A panel that holds the house still is shown (the menu dialog, the chat, the coin panel).
    bool PanelOverHouse() const;

    // The room panel was opened from a button and has not been closed since.
    bool panelOpen_ = false;
};

}  // namespace Scripts::UI::Build
