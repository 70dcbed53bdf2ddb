// Scene 1, the game: the keeper with the house and the start menu's character, the camera views
// and the main camera that follows them, and the interface (start menu, game menu, character
// creator, sign-in panel, question panel). Every object a component field points at carries the
// field's name, so scripts and tests find it by that name.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/assets/characters/CharacterAssets.h"
#include "app/assets/rooms/RoomAssets.h"
#include "app/scenes/AnimationHooks.h"
#include "app/scenes/BuildingHooks.h"
#include "app/scenes/BuildingScreen.h"
#include "app/scenes/CameraHooks.h"
#include "app/scenes/ChatHooks.h"
#include "app/scenes/ChatWindow.h"
#include "app/scenes/CloudHooks.h"
#include "app/scenes/CoinScreen.h"
#include "app/scenes/CoverWhileShown.h"
#include "app/scenes/CreatorScreen.h"
#include "app/scenes/DeleteAccountPanel.h"
#include "app/scenes/EconomyHooks.h"
#include "app/scenes/GameCameras.h"
#include "app/scenes/GameCloud.h"
#include "app/scenes/GameConversation.h"
#include "app/scenes/GameEconomy.h"
#include "app/scenes/GameHooks.h"
#include "app/scenes/GameOpenAI.h"
#include "app/scenes/GameSignin.h"
#include "app/scenes/GameVoice.h"
#include "app/scenes/GameWalking.h"
#include "app/scenes/ImageViewer.h"
#include "app/scenes/ModelDownloadPanel.h"
#include "app/scenes/MouthHooks.h"
#include "app/scenes/Scenes.h"
#include "app/scenes/SmallComponents.h"
#include "app/scenes/StartMenuFraming.h"
#include "app/scenes/UiKit.h"
#include "app/scenes/WalkingHooks.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/CameraBrain.h"
#include "engine/render/Light.h"
#include "engine/render/VirtualCamera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "src/characters/CameraController.h"
#include "src/characters/CharacterCreator.h"
#include "src/characters/PlayerCustomize.h"
#include "src/economy/GameNetwork.h"
#include "src/ui/DisableControl.h"
#include "src/game/LoadOtherScene.h"
#include "src/game/MenuGame.h"
#include "src/ui/PanelGame.h"
#include "src/ui/PanelQuest.h"
#include "src/ui/PanelScale.h"
#include "src/game/PlayerGame.h"
#include "src/game/StartMenu.h"
#include "src/voice/TextToVoice.h"
#include "src/world/HouseBuilder.h"
#include "src/conversation/PanelViewImage.h"
#include "src/economy/AdsManager.h"
#include "src/economy/LimitStamina.h"
#include "engine/core/Transform.h"
#include "src/data/ItemsAble.h"
#include "src/world/RoomManager.h"
#include "src/world/WorldBuild.h"

namespace app {

using engine::Button;
using engine::Color;
using engine::GameObject;
using engine::Quaternion;
using engine::RectTransform;
using engine::Transform;
using engine::Vector2;
using engine::Vector3;
using Scripts::Player::CharacterCreator;
using Scripts::Player::PlayerCustomize;
using Scripts::Player::PlayerGame;
using Scripts::UI::MenuGame;
using Scripts::UI::PanelScale;
using Scripts::World::HouseBuilder;
using ButtonStyle = UiKit::ButtonStyle;

namespace {

// The greeting of the start menu. Its clips start as short stretches of silence; the scene's voice
// replaces each with its spoken line once that is synthesised (same count, same order).
const std::vector<std::string>& GreetingLines() {
    static const std::vector<std::string> lines = {
        "Hi! I'm so glad you're here.",
        "This little house will be our home, and you decide who lives in it.",
        "Let's start with me: tap <b>Create</b> and choose how I look!",
    };
    return lines;
}

std::shared_ptr<engine::AudioClip> SilentClip(const std::string& name, float seconds) {
    constexpr int kRate = 22050;
    // Mono at a fixed positive rate: nothing here can be refused.
    return engine::AudioClip::FromSamples(name, std::vector<float>(static_cast<size_t>(seconds * kRate)), 1, kRate)
        .value();
}

enum class View { Live, Standby };

engine::VirtualCamera* AddView(const std::string& name, Transform* parent, const Vector3& position,
                               const Vector3& lookAt, float fov, View state) {
    GameObject* go = GameObject::Create(name, parent);
    go->transform()->SetPosition(position);
    go->transform()->LookAt(lookAt);
    auto* view = go->AddComponent<engine::VirtualCamera>();
    view->fieldOfView = fov;
    go->SetActive(state == View::Live);
    return view;
}

template <class T>
void OnClick(Button* button, T* target, void (T::*method)()) {
    button->onClick.AddPersistentListener(engine::Ref<T>(target), method);
}

template <class T, class F>
void OnClick(Button* button, T* target, F call) {
    button->onClick.AddPersistentListener(engine::Ref<T>(target), std::function<void(T*)>(call));
}

// A dialog over a dimmed screen: the backdrop is the panel's object (shown and hidden), the
// rounded dialog inside it is the part that scales.
PanelScale* BuildDialog(const UiKit& ui, const std::string& name, Transform* parent, Vector2 size,
                        RectTransform** dialogOut) {
    engine::Image* backdrop = ui.Backdrop(name, parent);
    RectTransform* dialog = UiKit::Rect("Dialog", backdrop->transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, size);
    ui.Panel(dialog);
    UiKit::FitOnScreen(backdrop, dialog);
    auto* scale = backdrop->gameObject()->AddComponent<PanelScale>();
    scale->rectUI = dialog;
    *dialogOut = dialog;
    return scale;
}

GameObject* BuildStartMenu(const UiKit& ui, Transform* canvas, MenuGame* menu) {
    GameObject* start = UiKit::Fill("startMenu", canvas)->gameObject();
    ui.Label(UiKit::Rect("textTitle", start->transform(), {0, 1}, {1, 1}, {0.5f, 1}, {-120, 120}, {0, -140}),
             "Companion House", UiKit::kTitleSize, engine::TextAnchor::MiddleCenter, UiKit::kInk, engine::FontStyle::Bold);

    // The bubble's pivot is its bottom middle: the start menu puts that point at the model's head.
    RectTransform* bubble = UiKit::Rect("Bubble", start->transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0}, {720, 260},
                                        {0, 300});
    ui.Panel(bubble);
    engine::Text* message = ui.Label(UiKit::Fill("messageText", bubble, 36), "", UiKit::kBodySize,
                                     engine::TextAnchor::MiddleCenter);

    auto* startMenu = start->AddComponent<Scripts::UI::StartMenu>();
    startMenu->messageText = message;
    startMenu->speakTexts = GreetingLines();
    for (size_t i = 0; i < startMenu->speakTexts.size(); ++i)
        startMenu->speakClip.push_back(SilentClip("greeting" + std::to_string(i + 1), 1.5f));

    Button* create = ui.MakeButton(
        UiKit::Rect("btnCreate", start->transform(), {0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {680, UiKit::kButtonHeight}, {0, 180}),
        "Create", ButtonStyle::Primary);
    // The creator opens over the model; the start menu comes back if it is closed without creating.
    OnClick(create, start, [](GameObject* screen) { screen->SetActive(false); });
    OnClick(create, menu, &MenuGame::OpenCharacterCreator);
    return start;
}

GameObject* BuildGameMenu(const UiKit& ui, Transform* canvas, Button** logOut) {
    GameObject* game = UiKit::Fill("gameMenu", canvas)->gameObject();
    RectTransform* bar = UiKit::Rect("TopBar", game->transform(), {0, 1}, {1, 1}, {0.5f, 1}, {-60, 160}, {0, -40});
    ui.Panel(bar);
    ui.Label(UiKit::Rect("textTitle", bar, {0, 0}, {1, 1}, {0, 0.5f}, {-300, 0}, {40, 0}), "Companion House",
             UiKit::kBodySize, engine::TextAnchor::MiddleLeft, UiKit::kInk, engine::FontStyle::Bold);
    Button* openMenu = ui.MakeButton(UiKit::Rect("btnMenu", bar, {1, 0.5f}, {1, 0.5f}, {1, 0.5f}, {240, 110}, {-25, 0}),
                                     "Menu", ButtonStyle::Secondary);

    // The game's panels, one at a time. Panel 0 is the menu; the chat window adds itself as panel 1.
    auto* panels = game->AddComponent<Scripts::UI::PanelGame>();
    RectTransform* dialog = nullptr;
    PanelScale* menuPanel = BuildDialog(ui, "panelMenu", game->transform(), {760, 880}, &dialog);
    menuPanel->gameObject()->AddComponent<Scripts::UI::DisableControl>();
    ui.Label(UiKit::Rect("textTitle", dialog, {0, 1}, {1, 1}, {0.5f, 1}, {-80, 100}, {0, -40}), "Menu",
             UiKit::kTitleSize, engine::TextAnchor::MiddleCenter, UiKit::kInk, engine::FontStyle::Bold);
    Button* restart = ui.MakeButton(UiKit::Rect("btnRestart", dialog, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f},
                                                {600, UiKit::kButtonHeight}, {0, 150}),
                                    "Restart", ButtonStyle::Primary);
    // Wired by the sign-in manager: logging out wipes this device's game and starts again.
    *logOut = ui.MakeButton(UiKit::Rect("btnLogOut", dialog, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f},
                                        {600, UiKit::kButtonHeight}, {0, -10}),
                            "Log out", ButtonStyle::Secondary);
    // Opens the account deletion panel (DeleteAccountPanel).
    ui.MakeButton(UiKit::Rect("btnDeleteAccount", dialog, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {600, UiKit::kButtonHeight},
                              {0, -170}),
                  "Delete account", ButtonStyle::Secondary);
    Button* close = ui.MakeButton(UiKit::Rect("btnClose", dialog, {0.5f, 0}, {0.5f, 0}, {0.5f, 0},
                                              {600, UiKit::kButtonHeight}, {0, 40}),
                                  "Close", ButtonStyle::Secondary);
    menuPanel->gameObject()->SetActive(false);
    panels->panels.emplace_back(menuPanel->gameObject());
    OnClick(openMenu, panels, &Scripts::UI::PanelGame::ShowMenu);
    OnClick(close, panels, [](Scripts::UI::PanelGame* p) { p->ShowPanel(-1); });
    auto* restartGame = restart->gameObject()->AddComponent<Scripts::UI::LoadOtherScene>();
    restartGame->buttons.emplace_back(restart);

    game->SetActive(false);
    return game;
}

void BuildQuestion(const UiKit& ui, Transform* canvas) {
    GameObject* holder = UiKit::Fill("PanelQuest", canvas)->gameObject();
    RectTransform* dialog = nullptr;
    PanelScale* panel = BuildDialog(ui, "panelQuest", holder->transform(), {880, 620}, &dialog);
    engine::Text* content = ui.Label(UiKit::Rect("contentText", dialog, {0, 0}, {1, 1}, {0.5f, 1}, {-100, -240}, {0, -50}),
                                     "", UiKit::kBodySize, engine::TextAnchor::MiddleCenter);
    content->bestFit = true;
    content->bestFitMinSize = 26;
    Button* ok = ui.MakeButton(UiKit::Rect("btnOk", dialog, {0.5f, 0}, {0.5f, 0}, {0, 0}, {360, UiKit::kButtonHeight}, {20, 50}),
                               "OK", ButtonStyle::Primary, "okText");
    Button* cancel = ui.MakeButton(
        UiKit::Rect("BtnCancel", dialog, {0.5f, 0}, {0.5f, 0}, {1, 0}, {360, UiKit::kButtonHeight}, {-20, 50}), "Cancel",
        ButtonStyle::Secondary);
    auto* quest = holder->AddComponent<Scripts::UI::PanelQuest>();
    quest->panelQuest = panel;
    quest->contentText = content;
    quest->okText = ok->transform()->Find("okText")->gameObject()->GetComponent<engine::Text>();
    quest->btnOk = ok;
    quest->BtnCancel = cancel;
}

// The entry points of automation scripts, only in a run a script drives: a played game offers
// nothing that reaches around its screens. Each on an object of its own, named after it.
void AttachAutomationHooks(Varnel::ChatConversation* chat) {
    GameObject::Create("ChatHooks")->AddComponent<ChatHooks>()->chat = chat;
    GameObject::Create("MouthHooks")->AddComponent<MouthHooks>();
    GameObject::Create("BuildingHooks")->AddComponent<BuildingHooks>();
    GameObject::Create("CloudHooks")->AddComponent<CloudHooks>();
    GameObject::Create("EconomyHooks")->AddComponent<EconomyHooks>();
    GameObject::Create("CameraHooks")->AddComponent<CameraHooks>();
    GameObject::Create("WalkingHooks")->AddComponent<WalkingHooks>();
    SmallComponents::AttachHooks();
    ModelDownloadPanel::AttachHook();
    GameObject::Create("GameHooks")->AddComponent<GameHooks>();
    GameObject::Create("AnimationHooks")->AddComponent<AnimationHooks>();
}

}  // namespace

void BuildGameScene(engine::Scene&, const GameServices& services) {
    GameObject* templates = GameObject::Create("Templates");
    templates->SetActive(false);
    auto catalogue = assets::CharacterAssets::BuildCatalogue(templates->transform());
    GameObject* characterTemplate = assets::CharacterAssets::BuildCharacterTemplate(templates->transform(), catalogue);
    auto* characterPrefab = characterTemplate->GetComponent<PlayerCustomize>();
    // Every character speaks through the voice source its pitch is set on.
    Scripts::Voice::TextToVoice::AddTo(characterPrefab);
    AddConversation(characterPrefab);
    AddWalking(characterPrefab);
    // The six styled rooms; a new house starts with the living room.
    const assets::RoomAssets::Rooms rooms = assets::RoomAssets::BuildRoomTemplates(templates->transform());
    Scripts::World::ObjectItem* roomTemplate = rooms.templates[1];  // Keys()[1] is "livingroom"
    AddFloors(rooms.templates);
    AddToys(rooms.templates);

    // The keeper, its house and the start menu's character, which lives in the first room and is
    // the one shown (so the start menu and the first save find it).
    GameObject* gameRoot = GameObject::Create("Game");
    auto* keeper = gameRoot->AddComponent<PlayerGame>();
    auto* network = gameRoot->AddComponent<Scripts::Network::GameNetwork>();
    HouseBuilder::House house = HouseBuilder::BuildHouse(gameRoot->transform(), HouseBuilder::SquareNeighbours(assets::RoomAssets::kCellSize));
    Scripts::World::ObjectItem* firstRoom = HouseBuilder::PlaceRoom(*roomTemplate, house.roomParent, Vector3::zero);
    GameObject* players = GameObject::Create("Players", gameRoot->transform());
    PlayerCustomize* model = engine::Instantiate(characterPrefab, players->transform());
    model->gameObject()->name = "Character";
    // Characters are modelled facing +z; this one turns towards the open front of the room, where
    // the cameras are.
    model->transform()->SetPositionAndRotation({0, 0, -0.4f}, Quaternion::Euler(0, assets::RoomAssets::kRestYaw, 0));
    model->roomObject = firstRoom->gameObject();
    model->isActive = true;
    keeper->itemsAble = rooms.catalogue;
    keeper->worldBuild = house.worldBuild;
    keeper->playerTransform = players->transform();
    keeper->basePlayerPrefab = characterPrefab;
    keeper->characterRestRotation = Quaternion::Euler(0, assets::RoomAssets::kRestYaw, 0);
    keeper->roomManager = house.roomManager;
    keeper->network = network;

    // The camera views, by index: the creator close-up of the model, the house seen from the
    // front right, and the higher building view. The close-up is live while the start menu greets.
    const Vector3 head = model->headPos ? model->headPos->position() : Vector3(0, 1.2f, -0.4f);
    GameObject* views = GameObject::Create("cameraParent");
    engine::VirtualCamera* closeUp =
        AddView("CreatorView", views->transform(), head + Vector3(0.35f, -0.25f, -2.4f), head - Vector3(0, 0.35f, 0), 40,
                View::Live);
    const engine::VirtualCamera* houseView =
        AddView("HouseView", views->transform(), {4.6f, 3.4f, -6.8f}, {0, 0.8f, 0}, 45, View::Standby);
    AddView("BuildView", views->transform(), {8.5f, 9.5f, -12.0f}, {0, 0, 0}, 50, View::Standby);

    // Before the views in hierarchy order would also work; the camera simply starts at the live one.
    GameObject* cameraObject = GameObject::Create("Main Camera");
    cameraObject->tag = "MainCamera";
    cameraObject->transform()->SetPositionAndRotation(closeUp->transform()->position(), closeUp->transform()->rotation());
    auto* camera = cameraObject->AddComponent<engine::Camera>();
    camera->fieldOfView = closeUp->fieldOfView;
    camera->backgroundColor = Color(0.80f, 0.87f, 0.90f);
    cameraObject->AddComponent<engine::CameraBrain>();
    cameraObject->AddComponent<engine::AudioListener>();

    GameObject* sun = GameObject::Create("Directional Light");
    sun->transform()->SetEulerAngles({50, -30, 0});
    auto* light = sun->AddComponent<engine::Light>();
    light->color = Color(1.0f, 0.96f, 0.90f);
    light->shadows = true;

    // The free camera stands at the first room; control is off until the game starts.
    auto* rig = GameObject::Create("CameraRig")->AddComponent<Scripts::UI::Controller::CameraController>();
    rig->transform()->SetPosition(firstRoom->transform()->position());

    auto* menu = GameObject::Create("MenuGame")->AddComponent<MenuGame>();

    UiKit ui;
    GameObject* canvasObject = GameObject::Create("Canvas");
    auto* canvas = canvasObject->AddComponent<engine::Canvas>();
    canvas->matchWidthOrHeight = 0.5f;
    Transform* root = canvasObject->transform();
    // The close-up keeps the whole character clear of the start menu in any window shape.
    auto* framing = closeUp->gameObject()->AddComponent<StartMenuFraming>();
    framing->model = model;
    framing->canvas = canvas;
    framing->fieldOfView = closeUp->fieldOfView;
    Button* logOut = nullptr;
    GameObject* gameMenu = BuildGameMenu(ui, root, &logOut);
    Varnel::ChatConversation* chat = ChatWindow::Build(ui, gameMenu->transform(), templates->transform());
    GameObject* startMenu = BuildStartMenu(ui, root, menu);
    framing->createButton = static_cast<RectTransform*>(startMenu->transform()->Find("btnCreate"));
    framing->Fit();
    cameraObject->transform()->SetPositionAndRotation(closeUp->transform()->position(), closeUp->transform()->rotation());
    // The voice managers; the greeting is spoken with the game's voice once its clips are made.
    auto* greeting = startMenu->GetComponent<Scripts::UI::StartMenu>();
    BuildGameVoice(services, greeting, greeting->speakTexts, &greeting->speakClip, &greeting->speakClipPending);
    BuildGameOpenAI(services);
    // Under the creator, which opens over the room panel for a new character.
    BuildBuildingScreen(ui, root, gameMenu, templates->transform(), *houseView, *camera);
    // Build would stand over the chat sheet's Close, and the building screen does not open over
    // the chat: it makes way while the sheet is shown, and is back as soon as Close is pressed.
    if (Transform* build = gameMenu->transform()->Find("btnBuild"); build && chat->chatUI) {
        auto* cover = chat->chatUI->gameObject()->AddComponent<CoverWhileShown>();
        cover->covered.emplace_back(build->gameObject());
        if (Transform* close = chat->chatUI->transform()->Find("Header/btnCloseChat"))
            if (auto* button = close->gameObject()->GetComponent<Button>())
                button->onClick.AddPersistentListener(engine::Ref<CoverWhileShown>(cover), &CoverWhileShown::Uncover);
    }
    CharacterCreator* creator = BuildCreatorScreen(ui, canvas, templates->transform(), catalogue, closeUp, services);
    // Opened from the room panel, the creator shows the model without the building screen over it.
    auto* cover = creator->gameObject()->AddComponent<CoverWhileShown>();
    for (const char* path : {"panelRoom/Sheet", "customizeRoom/btnBuildDone", "textRoomSlot"})
        if (Transform* covered = root->Find(path)) cover->covered.emplace_back(covered->gameObject());
    const GameSignin signinScene = BuildGameSignin(ui, root, logOut, services);
    PanelScale* signin = signinScene.panelSignin;
    BuildGameCloud(services);
    BuildDeleteAccountPanel(ui, gameMenu);
    menu->panelImage = ImageViewer::Build(ui, root, templates->transform(), services.gallery);
    BuildQuestion(ui, root);
    const EconomyScene economy = BuildEconomy(ui, root, gameMenu, rooms.templates, services);
    BuildChatControls(ui, gameMenu);
    SmallComponents::Attach(ui, root);
    GameObject::Create("EventSystem")->AddComponent<engine::EventSystem>();

    menu->cameraParent = views->transform();
    menu->characterCreator = creator;
    menu->panelSignin = signin;
    menu->cameraController = rig;
    menu->startMenu = startMenu;
    menu->gameMenu = gameMenu;
    menu->activeCameraIndex = 0;
    menu->limitStamina = economy.limitStamina;
    menu->adsObject = economy.ads;

    BuildCameraControls(ui, rig, views->transform(), gameMenu);
    BuildDirectControls(ui, rig, gameMenu);
    // Last in the game menu, so the coin panel covers the rest of it.
    BuildCoinScreen(ui, gameMenu, network);
    // The game's dialogs draw over everything else in the game menu (the header, Build, the
    // steering controls and the chat), so their dimming covers it all and catches every press.
    for (const char* dialogName : {"panelMenu", "panelDeleteAccount", "panelCoin"})
        if (Transform* dialog = gameMenu->transform()->Find(dialogName)) dialog->SetAsLastSibling();
    // Last on the canvas: a model download covers everything else.
    ModelDownloadPanel::Build(ui, root);
    if (services.automation) AttachAutomationHooks(chat);
}

}  // namespace app
