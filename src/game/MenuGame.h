#pragma once
// The menu switcher: decides which big screen is shown (the start menu before sign-in, the game
// menu after it), which camera view is live, and wires the character creator for the very first
// character, which is made and saved before the player signs in. Other systems reach the creator,
// the free camera and the current character model through its instance. It owns nothing; every
// field refers to a scene object.
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

// The switcher only points at these; whoever calls into them includes their headers.
namespace engine {
class GameObject;
class Transform;
}  // namespace engine
namespace Scripts::Player {
class CharacterCreator;
class PlayerCustomize;
}  // namespace Scripts::Player
namespace Scripts::UI::Controller {
class CameraController;
}  // namespace Scripts::UI::Controller
class AdsManager;
class LimitStamina;

namespace Scripts::UI {

class PanelScale;
class PanelViewImage;

class MenuGame : public engine::Cloneable<MenuGame> {
public:
    // The menu switcher of the running scene; set in Awake, cleared when it is destroyed.
    static inline engine::Ref<MenuGame> instance;

    // Scene settings. Child i of cameraParent is camera view i: 0 the creator close-up, 1 the
    // house, 2 the room building view.
    engine::Ref<engine::Transform> cameraParent;
    engine::Ref<Scripts::Player::CharacterCreator> characterCreator;
    // The current character model, as last found by FindPlayerCustomize.
    engine::Ref<Scripts::Player::PlayerCustomize> playerCustomize;
    engine::Ref<PanelScale> panelSignin;
    // The full-screen picture viewer that picture bubbles open.
    engine::Ref<PanelViewImage> panelImage;
    engine::Ref<Scripts::UI::Controller::CameraController> cameraController;
    // The energy meter, reached by the conversation and the coins through the switcher.
    engine::Ref<LimitStamina> limitStamina;
    // The index last given to SetActiveCamera (-1 before the first call).
    int activeCameraIndex = -1;
    engine::Ref<engine::GameObject> startMenu;
    engine::Ref<engine::GameObject> gameMenu;
    // The rewarded-video manager; its object is activated when the game starts.
    engine::Ref<AdsManager> adsObject;

    // false: shows the start menu and wires the creator for the first character. true: shows the
    // game menu, activates the rewarded-video manager, rebuilds the game from the saved document, turns camera control on, closes the
    // sign-in panel if it is open and goes to the house view.
    void StartGame(bool active);
    // The creator's close event shows the start menu again; its create event saves the first
    // character and opens the sign-in panel. Earlier run-time listeners of both are dropped.
    void SetupFirstCharacterCreator();
    void OpenCharacterCreator();
    // The first active character model whose isActive is set, or none; kept in playerCustomize.
    Scripts::Player::PlayerCustomize* FindPlayerCustomize();
    // Activates view index and deactivates every other; an index outside the views leaves none.
    void SetActiveCamera(int index);
    // One view nearer (the previous one), never before the first.
    void CameraZoomIn();
    // One view farther (the next one), never past the last.
    void CameraZoomOut();

    void Awake() override;
    void OnDestroy() override;

private:
    // The index of the first active view, or 0 when none is active.
    int FirstActiveView() const;
};

}  // namespace Scripts::UI
