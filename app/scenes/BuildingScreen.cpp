#include "app/scenes/BuildingScreen.h"

#include <functional>

#include "app/scenes/RoomPanelFraming.h"
#include "app/scenes/UiKit.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/VirtualCamera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/ToggleGroup.h"
#include "engine/ui/VerticalLayoutGroup.h"
#include "src/game/CustomizeRoomUI.h"
#include "src/game/PanelRoom.h"
#include "src/world/RoomPictures.h"

namespace app {

using engine::Button;
using engine::GameObject;
using engine::RectTransform;
using engine::Transform;
using engine::Vector2;
using Scripts::UI::Build::CharacterSwitch;
using Scripts::UI::Build::CustomizeRoomUI;
using Scripts::UI::Build::PanelRoom;
using Scripts::UI::Build::RoomPictures;
using ButtonStyle = UiKit::ButtonStyle;

namespace {

// The target is stored as a Ref and reaches the call as its parameter, so the lambdas passed in
// below capture nothing.
template <class T, class F>
void OnClick(Button* button, T* target, F call) {
    button->onClick.AddPersistentListener(engine::Ref<T>(target), std::function<void(T*)>(call));
}

// A toggle whose check mark is an accent square inside it.
engine::Toggle* MakeToggle(const UiKit& ui, RectTransform* rect) {
    ui.Panel(rect, UiKit::kPanel);
    auto* toggle = rect->gameObject()->AddComponent<engine::Toggle>();
    toggle->graphic = ui.Panel(UiKit::Fill("Checkmark", rect, 14), UiKit::kAccent);
    return toggle;
}

// Template of one room choice. The frame has to be created before the check mark: that makes it
// child 0, where the room-pictures command looks for the picture.
engine::Toggle* BuildRoomChoice(const UiKit& ui, Transform* templates) {
    RectTransform* rect = UiKit::Rect("ToggleRoom", templates, {0, 0}, {0, 0}, {0.5f, 0.5f}, {150, 172});
    auto* toggle = rect->gameObject()->AddComponent<engine::Toggle>();
    // The picture is the first child of the first child; the chosen one is underlined.
    RectTransform* frame = UiKit::Rect("Frame", rect, {0, 1}, {1, 1}, {0.5f, 1}, {0, 150});
    ui.Panel(frame, UiKit::kSecondary);
    // Of the choice's 172 height the frame takes the top 150 and this bar the bottom 12, which
    // leaves a gap of 10. The -20 makes it 20 narrower than the choice, so 130 wide.
    toggle->graphic = ui.Panel(UiKit::Rect("Checkmark", rect, {0, 0}, {1, 0}, {0.5f, 0}, {-20, 12}), UiKit::kAccent);
    auto* picture = UiKit::Fill("Picture", frame, 12)->gameObject()->AddComponent<engine::Image>();
    // Keeps the sprite's proportions whatever the shape of the frame.
    picture->preserveAspect = true;
    // Reads the Image that belongs to the frame's panel, so it must come after the Panel call on
    // the frame.
    toggle->targetGraphic = frame->GetComponent<engine::Image>();
    return toggle;
}

CharacterSwitch* BuildEntry(const UiKit& ui, Transform* templates) {
    RectTransform* rect = UiKit::Rect("CharacterSwitch", templates, {0, 0}, {0, 0}, {0.5f, 0.5f}, {900, PanelRoom::kEntryHeight});
    ui.Panel(rect, UiKit::kSecondary);
    auto* entry = rect->gameObject()->AddComponent<CharacterSwitch>();
    entry->toggle = MakeToggle(ui, UiKit::Rect("Toggle", rect, {0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {80, 80}, {20, 0}));
    entry->text = ui.Label(UiKit::Rect("Text", rect, {0, 0}, {1, 1}, {0, 0.5f}, {-480, 0}, {130, 0}), "",
                           UiKit::kBodySize, engine::TextAnchor::MiddleLeft);
    // A long name shrinks to fit between the toggle and the buttons rather than running under them.
    entry->text->bestFit = true;
    entry->text->bestFitMinSize = 22;
    entry->btnEdit = ui.MakeButton(UiKit::Rect("btnEdit", rect, {1, 0.5f}, {1, 0.5f}, {1, 0.5f}, {150, 86}, {-215, 0}),
                                   "Edit", ButtonStyle::Secondary);
    entry->btnDelete = ui.MakeButton(UiKit::Rect("btnDelete", rect, {1, 0.5f}, {1, 0.5f}, {1, 0.5f}, {190, 86}, {-15, 0}),
                                     "Leave", ButtonStyle::Secondary);
    return entry;
}

PanelRoom* BuildPanelRoom(const UiKit& ui, Transform* canvas, Transform* templates) {
    GameObject* holder = UiKit::Fill("panelRoom", canvas)->gameObject();
    auto* panel = holder->AddComponent<PanelRoom>();
    // The sheet is sized to what it shows (PanelRoom::SheetHeight); its parts keep their places
    // from the top.
    RectTransform* sheet = UiKit::Rect("Sheet", holder->transform(), {0, 0}, {1, 0}, {0.5f, 0},
                                       {0, PanelRoom::SheetHeight(false, 0)});
    ui.Panel(sheet);
    panel->rectUI = sheet;

    RectTransform* choices = UiKit::Rect("RoomToggles", sheet, {0, 1}, {1, 1}, {0.5f, 1}, {-60, PanelRoom::kChoicesHeight - 30},
                                         {0, -30});
    auto* row = choices->gameObject()->AddComponent<engine::HorizontalLayoutGroup>();
    row->spacing = 14;
    row->childControlWidth = row->childControlHeight = false;
    row->childForceExpandWidth = row->childForceExpandHeight = false;
    panel->roomToggles = choices->gameObject()->AddComponent<engine::ToggleGroup>();
    panel->roomToggles->allowSwitchOff = true;
    panel->toggleRoomPrefab = BuildRoomChoice(ui, templates);

    engine::Text* hint = ui.Label(UiKit::Rect("choiceHint", sheet, {0, 1}, {1, 1}, {0.5f, 1}, {-60, PanelRoom::kHintHeight - 50},
                                              {0, -(PanelRoom::kChoicesHeight + 10)}),
                                  PanelRoom::kChoiceHint, UiKit::kBodySize, engine::TextAnchor::MiddleCenter, UiKit::kInkSoft);
    hint->raycastTarget = false;
    panel->choiceHint = hint->gameObject();

    // Below the choices down to the sheet's foot: the resident's number and New, then the entries.
    RectTransform* section = UiKit::Rect("characterManager", sheet, {0, 0}, {1, 1}, {0.5f, 0},
                                         {-60, -(PanelRoom::kSectionMargins + PanelRoom::kChoicesHeight)}, {0, 30});
    panel->characterManager = section->gameObject();
    panel->textBtnSwitchCharacter = ui.Label(UiKit::Rect("textID", section, {0, 1}, {0, 1}, {0, 1}, {300, 80}), "",
                                             UiKit::kTitleSize, engine::TextAnchor::MiddleLeft);
    Button* create = ui.MakeButton(UiKit::Rect("btnNewCharacter", section, {1, 1}, {1, 1}, {1, 1}, {300, 90}),
                                   "New", ButtonStyle::Primary);
    OnClick(create, panel, [](PanelRoom* p) { p->CreateCharacter(); });
    RectTransform* list = UiKit::Rect("CharacterSelect", section, {0, 0}, {1, 1}, {0.5f, 1}, {0, -PanelRoom::kSectionTop},
                                      {0, -PanelRoom::kSectionTop});
    auto* column = list->gameObject()->AddComponent<engine::VerticalLayoutGroup>();
    column->spacing = PanelRoom::kEntrySpacing;
    column->childControlWidth = column->childControlHeight = false;
    column->childForceExpandWidth = column->childForceExpandHeight = false;
    panel->characterSelectGroup = list->gameObject()->AddComponent<engine::ToggleGroup>();
    panel->characterSelectGroup->allowSwitchOff = true;
    panel->characterSwitchPrefab = BuildEntry(ui, templates);
    // After the panel, so its camera move is the one that stands.
    auto* framing = holder->AddComponent<RoomPanelFraming>();
    framing->panel = panel;
    framing->canvas = canvas->gameObject()->GetComponent<engine::Canvas>();
    holder->SetActive(false);
    return panel;
}

// The camera of the room pictures looks the way the house view does, through the same lens, at
// the sky the main camera shows behind the house. It stands under the templates, which are never
// active, so it draws only when asked.
void BuildRoomPictures(GameObject* screen, Transform* templates, const engine::VirtualCamera& houseView,
                       const engine::Camera& mainCamera) {
    GameObject* holder = GameObject::Create("RoomPictureCamera", templates);
    holder->transform()->SetRotation(houseView.transform()->rotation());
    auto* camera = holder->AddComponent<engine::Camera>();
    camera->fieldOfView = houseView.fieldOfView;
    camera->backgroundColor = mainCamera.backgroundColor;
    camera->nearClipPlane = mainCamera.nearClipPlane;
    camera->farClipPlane = mainCamera.farClipPlane;
    screen->AddComponent<RoomPictures>()->pictureCamera = camera;
}

}  // namespace

CustomizeRoomUI* BuildBuildingScreen(const UiKit& ui, Transform* canvas, GameObject* gameMenu, Transform* templates,
                                     const engine::VirtualCamera& houseView, const engine::Camera& mainCamera) {
    GameObject* root = UiKit::Fill("customizeRoom", canvas)->gameObject();
    auto* screen = root->AddComponent<CustomizeRoomUI>();
    BuildRoomPictures(root, templates, houseView, mainCamera);
    screen->rectUI = UiKit::Fill("Buttons", root->transform());
    // The counter stands under the energy meter, left-aligned: the badge row beside the meter
    // grows with the coins and the room slots, and Done holds the right; in portrait and
    // landscape alike it keeps clear of all three.
    screen->textRoomSlot = ui.Label(UiKit::Rect("textRoomSlot", canvas, {0, 1}, {0, 1}, {0, 1}, {260, 100}, {40, -316}),
                                    "", 72, engine::TextAnchor::MiddleLeft, UiKit::kInk, engine::FontStyle::Bold);
    screen->textRoomSlot->raycastTarget = false;
    screen->textRoomSlot->gameObject()->SetActive(false);
    Button* done = ui.MakeButton(UiKit::Rect("btnBuildDone", root->transform(), {1, 1}, {1, 1}, {1, 1}, {240, 110}, {-30, -230}),
                                 "Done", ButtonStyle::Secondary);
    OnClick(done, screen, [](CustomizeRoomUI* s) { s->Open(false); });

    // The add button is its copy's root; the edit button sits one level below its copy.
    screen->btnAddRoomPrefab = ui.MakeButton(UiKit::Rect("btnAddRoom", templates, {0, 0}, {0, 0}, {0.5f, 0.5f}, {130, 130}),
                                             "+", ButtonStyle::Primary);
    RectTransform* edit = UiKit::Rect("btnEditRoom", templates, {0, 0}, {0, 0}, {0.5f, 0.5f}, {150, 90});
    ui.MakeButton(UiKit::Fill("Button", edit), "Edit", ButtonStyle::Secondary);
    screen->btnEditRoomPrefab = edit;

    PanelRoom* panel = BuildPanelRoom(ui, canvas, templates);
    screen->panelRoom = panel;
    Button* close = ui.MakeButton(UiKit::Rect("btnClosePanelRoom", panel->rectUI.get(), {1, 1}, {1, 1}, {1, 0}, {200, 90}, {-30, 10}),
                                  "Close", ButtonStyle::Secondary);
    OnClick(close, panel, [](PanelRoom* p) { p->Open(false); });
    // A confirmed deletion closes the panel too; every close brings the screen's buttons back.
    panel->onClosed.AddPersistentListener(engine::Ref<CustomizeRoomUI>(screen), &CustomizeRoomUI::OnPanelRoomClose);
    // The counter counts the room just chosen (or taken away) at once, not when the panel closes.
    panel->onRoomChanged.AddPersistentListener(engine::Ref<CustomizeRoomUI>(screen),
                                               std::function<void(CustomizeRoomUI*)>([](CustomizeRoomUI* s) { s->IsMaxRoom(); }));
    // Nothing under the creator can be pressed while it is open from the panel.
    panel->hiddenWhileCreating = {engine::Ref<GameObject>(root), engine::Ref<GameObject>(screen->textRoomSlot->gameObject()),
                                  engine::Ref<GameObject>(panel->rectUI->gameObject())};

    // Under the top bar on the right; while building, Done stands in its place.
    Button* build = ui.MakeButton(UiKit::Rect("btnBuild", gameMenu->transform(), {1, 1}, {1, 1}, {1, 1}, {240, 110},
                                              {-30, -230}),
                                  "Build", ButtonStyle::Secondary);
    OnClick(build, screen, [](CustomizeRoomUI* s) { s->Open(true); });
    root->SetActive(false);
    return screen;
}

}  // namespace app
