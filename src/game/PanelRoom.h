#pragma once
// The room panel: for one spot of the house it chooses, replaces or removes the room standing
// there, moves characters into and out of it, and creates, edits or deletes the character living
// there. It owns the room choices and character entries it builds; the rooms it places belong to
// the room container, the characters to the game state keeper.
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/math/Vector3.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/ToggleGroup.h"
#include "src/characters/PlayerCustomize.h"
#include "src/data/ItemsAble.h"
#include "src/world/CharacterSwitch.h"
#include "src/world/ObjectItem.h"

namespace Scripts::UI::Build {

class PanelRoom : public engine::Cloneable<PanelRoom> {
public:
    static constexpr float kDuration = 0.5f;
    // The sheet is as tall as what it shows (reference units): the room choices along its top,
    // then either a line asking for a choice or the character section, whose entries stand one
    // under another; it grows no taller than kMaxHeight.
    static constexpr float kChoicesHeight = 210.0f;
    static constexpr float kHintHeight = 130.0f;
    static constexpr float kSectionTop = 100.0f;
    static constexpr float kEntryHeight = 110.0f;
    static constexpr float kEntrySpacing = 12.0f;
    static constexpr float kSectionMargins = 50.0f;
    static constexpr float kMaxHeight = 1100.0f;
    static constexpr const char* kChoiceHint = "Choose a room to build here.";
    // The camera looks at a spot from this far above it while the panel is open.
    static constexpr float kCameraDrop = 6.0f;
    static constexpr const char* kLimitMessage = "Please add more space to be able to create more characters.";
    // The delete question, and the notice when a character moves into a room someone lives in.
    static std::string LeaveQuestion(const std::string& name);
    static std::string MoveOutNotice(const std::string& movedIn, const std::string& movedOut);
    // The sheet's height for a character section shown or not, with this many entries.
    static float SheetHeight(bool characterSection, int entries);

    // Scene settings.
    engine::Ref<engine::RectTransform> rectUI;
    engine::Ref<engine::ToggleGroup> roomToggles;
    // The picture of a choice is the Image on the first child of its first child.
    engine::Ref<engine::Toggle> toggleRoomPrefab;
    engine::Ref<engine::GameObject> characterManager;
    engine::Ref<engine::Text> textBtnSwitchCharacter;
    engine::Ref<engine::ToggleGroup> characterSelectGroup;
    engine::Ref<CharacterSwitch> characterSwitchPrefab;
    // Shown in the section's place while the spot has no room: what to do first.
    engine::Ref<engine::GameObject> choiceHint;

    // Hidden while the creator is open from this panel (the building screen, its counter, this
    // panel's sheet), so nothing under the creator can be pressed; shown again when it closes.
    std::vector<engine::Ref<engine::GameObject>> hiddenWhileCreating;
    // Raised each time the panel is asked to close (its Close, a confirmed deletion), so the
    // building screen can show its buttons again.
    engine::Event<> onClosed;
    // Raised after the spot's room was placed, replaced or taken away, so the building screen's
    // room counter can follow.
    engine::Event<> onRoomChanged;

    std::shared_ptr<const Scripts::Data::ItemsAble> itemsAble;
    bool hadSetup = false;
    std::vector<engine::Ref<engine::Toggle>> listToggle;
    engine::Ref<engine::GameObject> tempBuild;
    // Set by the building screen before opening; none for a free spot.
    engine::Ref<Scripts::World::ObjectItem> itemSelect;
    engine::Ref<Scripts::Player::PlayerCustomize> playerSelect;
    engine::Vector3 buildingPos;
    engine::Vector3 oldCameraPos;

    void Open(bool active);
    // The height the sheet has (or grows to) for what it shows now.
    float OpenHeight() const;
    void Setup();
    void SetupItems();
    void SetupCharactersManager();
    void CreateCharacter();
    void OpenCharacterCreator(Scripts::Player::PlayerCustomize* character);
    engine::Routine WaittingLoadCharacterData(engine::Ref<Scripts::Player::PlayerCustomize> character);

    void OnEnable() override;
    void OnDisable() override;

    // "<size=20>ID:</size>{number}".
    static std::string IdLabel(int number);

private:
    void OnRoomChoiceChanged();
    void OnAssign(size_t index, bool on);
    void AskDelete(size_t index);
    void OnCreatorClosed();
    void OnCreatorCreated();
    void SetCharacterSection(bool shown);
    // Hides hiddenWhileCreating (remembering what was shown) or shows it again.
    void HideForCreator(bool hidden);
    // Grows or shrinks an open sheet to OpenHeight().
    void FitHeight();

    // What the creator was opened for, so its close and create events know what to undo.
    bool isCreate_ = false;
    // Open and not closing; the height the sheet was last sent to.
    bool open_ = false;
    float fittedHeight_ = -1.0f;
    // The resident whose entry the toggle group just turned off for the entry being turned on.
    std::string movedOut_;
    engine::Ref<Scripts::Player::PlayerCustomize> editing_;
    // The edited character's name when the creator opened: its chat history is stored under it.
    std::string editingName_;
    // The memory of the character being edited as it was offered on the creator's Memory page.
    std::optional<std::string> memoryOffered_;
    std::vector<engine::Ref<engine::GameObject>> hiddenForCreator_;
};

}  // namespace Scripts::UI::Build
