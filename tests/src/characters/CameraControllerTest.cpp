/*
 * Runs a CameraController through simulated frames and checks the room it chooses, the character
 * it makes active and its effect on the grid, the controls panel, the views and the near target.
 * Build wires up a small house, then a test injects mouse, touch, key or wheel input, or calls the
 * rig directly. Injected input is picked up by the next Step, whose Input phase calls
 * Input::BeginFrame, so the injection must come first. The tests read standPos as the chosen room
 * and the transform as how far the rig has come; the two differ while a move is easing.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/nav/GridGraph.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/render/VirtualCamera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Toggle.h"
#include "src/characters/CameraController.h"
#include "src/characters/PlayerCustomize.h"
#include "src/game/MenuGame.h"
#include "src/ui/PanelScale.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/GameKeeper.h"

namespace {

using engine::GameObject;
using engine::Input;
using engine::Vector2;
using engine::Vector3;
using Scripts::UI::Controller::CameraController;

// Side of a square room and the distance between neighbouring rooms, in world units, so {2 *
// kCell, 0, 0} is the third room.
constexpr float kCell = 4.0f;

// A house of three rooms side by side along x (0, 4, 8), characters in the first and the third,
// the menu switcher with three views, a main camera looking down at the first room, and the rig
// standing there with its controls panel, toggles, near-camera target and the walking grid.
class CameraControllerTest : public testing_support::EngineTest {
protected:
    CameraControllerTest() {
        Input::Reset();
        engine::Screen::SetResolution(1080, 1920);
        // Registered here and not in Build, because some tests call Build several times and each
        // extra registration would begin the input frame once more per Step.
        app().AddSystem(engine::FramePhase::Input, [] { Input::BeginFrame(engine::Time::unscaledDeltaTime()); });
    }
    // Input and Screen hold static state that outlives the fixture, so a button left down or a
    // changed resolution would leak into the next test.
    ~CameraControllerTest() override {
        Input::Reset();
        engine::Screen::Reset();
    }

    // Sets up the scene and points the fixture's members at it. It can run again within a test
    // once the old root objects are destroyed; walks is not cleared in between.
    void Build(int screenHeight = 1920) {
        engine::Screen::SetResolution(1080, screenHeight);
        GameObject* templates = GameObject::Create("Templates");
        // The inactive parent keeps the template and its floor collider out of the running scene,
        // so rays and the grid meet the floors of the placed rooms instead.
        templates->SetActive(false);
        auto* roomTemplate = Scripts::World::HouseBuilder::BuildRoomTemplate("Room", "room", templates->transform());
        auto* floor = roomTemplate->gameObject()->AddComponent<engine::BoxCollider>();
        // The box is 0.1 thick and centred at -0.05, which puts its top face exactly at y = 0, the
        // height the tap test expects for a walk point.
        floor->center = {0, -0.05f, 0};
        floor->size = {kCell, 0.1f, kCell};
        house = testing_support::WireGameKeeper({roomTemplate, roomTemplate, roomTemplate}, kCell);
        // Room 1 stays empty on purpose: it is the place where the tests find a room without an
        // active character.
        for (int room : {0, 2}) AddCharacter(room);

        menu = GameObject::Create("MenuGame")->AddComponent<Scripts::UI::MenuGame>();
        GameObject* views = GameObject::Create("cameraParent");
        for (int i = 0; i < 3; ++i) {
            GameObject* view = GameObject::Create("View" + std::to_string(i), views->transform());
            view->AddComponent<engine::VirtualCamera>();
            view->SetActive(false);
        }
        menu->cameraParent = views->transform();
        // Starting on the middle of the three views leaves one step free in either direction for
        // the zoom tests.
        menu->SetActiveCamera(1);

        GameObject* cameraObject = GameObject::Create("Main Camera");
        cameraObject->tag = "MainCamera";
        // The small z offset keeps the view direction from being exactly parallel to the world's
        // up axis, which would leave the camera's roll undefined. It also makes the top of the
        // picture point towards +z.
        cameraObject->transform()->SetPosition({0, 6, -0.01f});
        cameraObject->transform()->LookAt({0, 0, 0});
        cameraObject->AddComponent<engine::Camera>();

        grid = GameObject::Create("Grid")->AddComponent<engine::GridGraph>();
        // 8 nodes of 0.5 make 4 units, so the grid covers just one room and has to be moved along
        // with the rig.
        grid->width = grid->depth = 8;
        grid->nodeSize = 0.5f;

        rig = GameObject::Create("CameraRig")->AddComponent<CameraController>();
        auto* controls = GameObject::Create("objectHadPlayerActive")->AddComponent<engine::RectTransform>();
        panel = controls->gameObject()->AddComponent<Scripts::UI::PanelScale>();
        panel->rectUI = controls;
        rig->objectHadPlayerActive = panel;
        rig->toggleChat = GameObject::Create("toggleChat")->AddComponent<engine::Toggle>();
        rig->toggleMove = GameObject::Create("toggleMove")->AddComponent<engine::Toggle>();
        rig->nearCameraTarget = GameObject::Create("nearCameraTarget")->transform();
        rig->onWalkTo.AddListener([this](Vector3 point) { walks.push_back(point); });
        rig->isActive = true;
        // The references are set before this first frame, and the active character is looked up
        // after it, so a test starts with the rig at the first room and Character(0) active.
        Step();
        rig->UpdateActivePlayer();
    }

    // Puts a character slightly off the centre of the given room, for room 2 at (8.5, 0, -0.4), so
    // that its position can be told apart from the rig's. Appending to listCharacter does not
    // refresh the rig; call UpdateActivePlayer afterwards if the new character should count.
    Scripts::Player::PlayerCustomize* AddCharacter(int room) {
        auto* character = GameObject::Create("Character" + std::to_string(room), house.players)
                              ->AddComponent<Scripts::Player::PlayerCustomize>();
        GameObject* roomObject = house.house.roomParent->GetChild(room)->gameObject();
        character->roomObject = roomObject;
        character->transform()->SetPosition(roomObject->transform()->position() + Vector3(0.5f, 0, -0.4f));
        house.keeper->listCharacter.emplace_back(character);
        return character;
    }
    // The index is the place in listCharacter, not the room number: after Build, Character(1)
    // stands in room 2.
    Scripts::Player::PlayerCustomize* Character(int i) const { return house.keeper->listCharacter[i].get(); }

    // A mouse drag from one point to another over a few frames, released at the end.
    void Drag(Vector2 from, Vector2 to, int frames = 4) {
        // The pointer is placed before the button goes down, so the press is registered at the
        // start point. Four frames over 300 pixels then move it 75 at a time, and the release gets
        // a frame of its own.
        Input::InjectMouseMove(from);
        Input::InjectMouseButton(0, Input::ButtonState::Down);
        Step();
        for (int i = 1; i <= frames; ++i) {
            Input::InjectMouseMove(from + (to - from) * (static_cast<float>(i) / frames));
            Step();
        }
        Input::InjectMouseButton(0, Input::ButtonState::Up);
        Step();
    }
    // Returns the index of the first active view, or -1 if none is active. A lower index is a
    // closer view: the pinch tests zoom in from 2 towards 0.
    int ShownView() const {
        for (int i = 0; i < 3; ++i)
            if (menu->cameraParent->GetChild(i)->gameObject()->activeSelf()) return i;
        return -1;
    }

    testing_support::GameKeeper house;
    Scripts::UI::MenuGame* menu = nullptr;
    CameraController* rig = nullptr;
    Scripts::UI::PanelScale* panel = nullptr;
    engine::GridGraph* grid = nullptr;
    // Points received from onWalkTo, one per walk order, so an empty list means that no character
    // was sent anywhere.
    std::vector<Vector3> walks;
};

TEST_F(CameraControllerTest, SwipeThresholdScalesWithTheScreenHeight) {
    struct Case {
        int height;
        float pixels;
        bool moves;
    };
    // The limit lies around 50 pixels at a height of 1080 and at 100 for 2160. Exactly 100 does
    // not move the rig, so the distance has to exceed the limit.
    for (const Case& c : {Case{1080, 49, false}, Case{1080, 51, true}, Case{2160, 99, false}, Case{2160, 100, false},
                          Case{2160, 101, true}}) {
        SCOPED_TRACE(std::to_string(c.height) + " high, " + std::to_string(c.pixels) + " px");
        Build(c.height);
        // A finger moving left brings in the room to the right.
        Drag({600, 500}, {600 + c.pixels, 500});
        EXPECT_EQ(rig->standPos, c.moves ? Vector3(kCell, 0, 0) : Vector3::zero);
        engine::Scene* scene = engine::SceneManager::ActiveScene();
        // The next pass builds a complete new house, so the old objects are destroyed and given a
        // frame to go; otherwise two houses and two rigs would answer the same input.
        for (GameObject* root : scene->GetRootGameObjects()) engine::Destroy(root);
        Step();
    }
}

TEST_F(CameraControllerTest, SwipeMovesToTheNextRoomEasedAndItsCharacterBecomesActive) {
    Build();
    EXPECT_EQ(rig->playerActive.get(), Character(0));
    Drag({400, 900}, {700, 900});
    // The first swipe chooses the empty room at x = 4 and the second the one at x = 8. The second
    // starts while the rig is still gliding, so swipes must count from standPos and not from the
    // transform.
    Drag({400, 900}, {700, 900});
    EXPECT_EQ(rig->standPos, Vector3(2 * kCell, 0, 0));
    EXPECT_EQ(rig->playerActive.get(), Character(1));
    EXPECT_TRUE(Character(1)->isActive);
    EXPECT_FALSE(Character(0)->isActive);
    // Eased: half way through the two seconds the rig is well past half way (out-quint).
    const float start = rig->transform()->position().x;
    StepSeconds(1.0f);
    const float mid = rig->transform()->position().x;
    // Out-quint has covered 1 - 0.5^5, about 0.97 of the way, at half time, so the bound of 0.9
    // passes while a linear move, at about a half, would fail.
    EXPECT_GT(mid - start, 0.9f * (2 * kCell - start));
    EXPECT_LT(mid, 2 * kCell);
    StepSeconds(1.1f);
    EXPECT_EQ(rig->transform()->position(), Vector3(2 * kCell, 0, 0));
    // The walking grid moved with it.
    EXPECT_EQ(grid->center, Vector3(2 * kCell, 0, 0));
    EXPECT_GT(grid->walkableCount(), 0);
}

TEST_F(CameraControllerTest, SwipeTowardsAnEmptySlotChangesNothing) {
    Build();
    // Scanning first gives a count to compare with; without it the later check could not tell an
    // untouched grid from a rescanned one.
    grid->Scan();
    const int walkable = grid->walkableCount();
    Drag({700, 900}, {400, 900});  // towards x = -4, where no room stands
    EXPECT_EQ(rig->standPos, Vector3::zero);
    EXPECT_EQ(rig->transform()->position(), Vector3::zero);
    EXPECT_EQ(rig->playerActive.get(), Character(0));
    EXPECT_EQ(grid->center, Vector3::zero);
    EXPECT_EQ(grid->walkableCount(), walkable);
}

TEST_F(CameraControllerTest, SwipesReachTheRoomsBehindAndInFrontAsTheCameraSeesTheGround) {
    // A swipe is laid onto the ground as the picture shows it: right on screen is the ground's
    // right, up on screen (the vertical part runs against the finger) is away from the camera.
    struct Case {
        const char* name;
        Vector3 cameraAt;
        Vector2 from, to;
        Vector3 room;
    };
    const Case cases[] = {
        {"from above, finger down: the room behind", {0, 6, -0.01f}, {500, 900}, {500, 600}, {0, 0, kCell}},
        {"from above, finger up: the room in front", {0, 6, -0.01f}, {500, 900}, {500, 1200}, {0, 0, -kCell}},
        {"from above, finger right: the room on the right", {0, 6, -0.01f}, {400, 900}, {700, 900}, {kCell, 0, 0}},
        // The house view stands front right of the room, so the ground's axes lie diagonally in
        // the picture; each swipe still picks the neighbour nearest its direction on the ground.
        {"front right, finger down: the room behind", {4.6f, 3.4f, -6.8f}, {500, 900}, {500, 600}, {0, 0, kCell}},
        {"front right, finger up: the room in front", {4.6f, 3.4f, -6.8f}, {500, 900}, {500, 1200}, {0, 0, -kCell}},
        {"front right, finger right: the room on the right", {4.6f, 3.4f, -6.8f}, {400, 900}, {700, 900}, {kCell, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Build();
        const auto* room = house.house.roomParent->GetChild(0)->gameObject()->GetComponent<Scripts::World::ObjectItem>();
        // The house from Build is a single row along x, so the vertical swipes need these two
        // extra rooms to have somewhere to go.
        Scripts::World::HouseBuilder::PlaceRoom(*room, house.house.roomParent, {0, 0, kCell});
        Scripts::World::HouseBuilder::PlaceRoom(*room, house.house.roomParent, {0, 0, -kCell});
        engine::Transform* camera = engine::Camera::main()->transform();
        camera->SetPosition(c.cameraAt);
        camera->LookAt({0, 0, 0});
        Drag(c.from, c.to);
        EXPECT_EQ(rig->standPos, c.room);
        engine::Scene* scene = engine::SceneManager::ActiveScene();
        for (GameObject* root : scene->GetRootGameObjects()) engine::Destroy(root);
        Step();
    }
}

TEST_F(CameraControllerTest, APressOnTheInterfaceNeitherWalksNorSwipes) {
    Build();
    // With the move toggle on, a press on the floor would send the character, so an empty walks
    // list shows that the button held the press back.
    rig->toggleMove->SetIsOn(true);
    // A button over the middle of the screen, drawn by a screen canvas.
    GameObject* canvas = GameObject::Create("Canvas");
    canvas->AddComponent<engine::Canvas>();
    auto* button = GameObject::Create("Button", canvas->transform())->AddComponent<engine::RectTransform>();
    button->SetSizeDelta({400, 400});
    button->gameObject()->AddComponent<engine::Image>();
    GameObject::Create("EventSystem")->AddComponent<engine::EventSystem>();
    Step();
    const Vector2 middle(540, 960);
    // The button covers x from 340 to 740, and this drag ends at 840. The place of the press
    // decides, so leaving the button on the way does not turn the drag into a swipe.
    Drag(middle, middle + Vector2(300, 0));
    EXPECT_TRUE(walks.empty());
    EXPECT_EQ(rig->standPos, Vector3::zero);
    // Off the interface the same press walks and swipes.
    Drag({540, 700}, {840, 700});
    EXPECT_EQ(walks.size(), 1u);
    EXPECT_EQ(rig->standPos, Vector3(kCell, 0, 0));
}

TEST_F(CameraControllerTest, ARestartOnAnEmptyRoomStartsOnTheFirstRoomWithACharacter) {
    Build();
    // Only the third room has someone in it; the rig stands at the first.
    std::erase(house.keeper->listCharacter, house.keeper->listCharacter.front());
    rig->UpdateActivePlayer();
    EXPECT_EQ(rig->standPos, Vector3(2 * kCell, 0, 0));
    EXPECT_EQ(rig->transform()->position(), Vector3(2 * kCell, 0, 0));
    // The list has shrunk, so Character(0) is now the one in the third room. The rig is placed
    // there at once, without easing, as the position check above needs no further frames.
    EXPECT_EQ(rig->playerActive.get(), Character(0));
    EXPECT_EQ(grid->center, Vector3(2 * kCell, 0, 0));
}

TEST_F(CameraControllerTest, TheCloseUpOfTheChatIsLiveExactlyWhileTheChatToggleIsOn) {
    Build();
    GameObject* near = GameObject::Create("NearCamera");
    near->SetActive(false);
    rig->nearCamera = near;
    rig->toggleChat->SetIsOn(true);
    Step();
    EXPECT_TRUE(near->activeSelf());
    // The chat's own Close turns the toggle off without its change event.
    rig->toggleChat->SetIsOnWithoutNotify(false);
    Step();
    EXPECT_FALSE(near->activeSelf());
}

TEST_F(CameraControllerTest, ArrowKeysMoveRoomByRoom) {
    Build();
    Input::InjectKey(engine::KeyCode::RightArrow, Input::ButtonState::Down);
    Step();
    Input::InjectKey(engine::KeyCode::RightArrow, Input::ButtonState::Up);
    Step();
    EXPECT_EQ(rig->standPos, Vector3(kCell, 0, 0));
    Input::InjectKey(engine::KeyCode::LeftArrow, Input::ButtonState::Down);
    Step();
    EXPECT_EQ(rig->standPos, Vector3::zero);
}

TEST_F(CameraControllerTest, SpreadingPinchHeldThreeSecondsZoomsInAtMostThreeTimes) {
    Build();
    // Starting from the farthest view leaves two steps inwards, 2 to 1 to 0.
    menu->SetActiveCamera(2);
    // Move onto the last view, then spread the fingers for three seconds.
    Input::InjectTouch(1, {400, 900}, engine::TouchPhase::Began);
    Input::InjectTouch(2, {600, 900}, engine::TouchPhase::Began);
    Step();
    int zooms = 0;
    int last = ShownView();
    // The gap between the fingers grows by 2 pixels a frame, from 200 to 560. A step on every
    // frame would reach view 0 at once, so counting the changes also guards against views
    // flickering back and forth.
    for (int frame = 1; frame <= 180; ++frame) {
        Input::InjectTouch(1, {400.0f - frame, 900}, engine::TouchPhase::Moved);
        Input::InjectTouch(2, {600.0f + frame, 900}, engine::TouchPhase::Moved);
        Step();
        if (ShownView() != last) ++zooms;
        last = ShownView();
    }
    EXPECT_LE(zooms, 3);
    EXPECT_EQ(ShownView(), 0);
    EXPECT_EQ(rig->standPos, Vector3::zero) << "a pinch is no swipe";
}

TEST_F(CameraControllerTest, QuickPinchTogetherZoomsOutAndTheWheelIsAPinch) {
    Build();
    Input::InjectTouch(1, {300, 900}, engine::TouchPhase::Began);
    Input::InjectTouch(2, {700, 900}, engine::TouchPhase::Began);
    Step();
    // The touching frame has no movement yet: it takes no step and does not use up the second.
    EXPECT_EQ(ShownView(), 1);
    // The gap shrinks from 400 to 360 pixels, and closing fingers zoom out, from view 1 to view 2.
    Input::InjectTouch(1, {320, 900}, engine::TouchPhase::Moved);
    Input::InjectTouch(2, {680, 900}, engine::TouchPhase::Moved);
    Step();
    EXPECT_EQ(ShownView(), 2);
    Input::InjectTouch(1, {320, 900}, engine::TouchPhase::Ended);
    Input::InjectTouch(2, {680, 900}, engine::TouchPhase::Ended);
    // Waits out the one-second limit between zoom steps; otherwise the wheel below would be
    // ignored because of the pinch just made.
    StepSeconds(1.1f);
    Input::InjectScroll({0, 1});
    Step();
    EXPECT_EQ(ShownView(), 1);
    Input::InjectScroll({0, 1});
    Step();
    EXPECT_EQ(ShownView(), 1) << "at most one step a second";
}

TEST_F(CameraControllerTest, RoomWithoutCharacterHidesControlsAndKeepsTheNearTargetAtTheRig) {
    Build();
    EXPECT_TRUE(panel->gameObject()->activeSelf());
    Step();
    EXPECT_EQ(rig->nearCameraTarget->position(), Character(0)->transform()->position());
    rig->MoveToPos({kCell, 0, 0}, true);
    EXPECT_EQ(rig->playerActive.get(), nullptr);
    EXPECT_FALSE(Character(0)->isActive);
    // The panel is still checked after a delay, because it does not have to vanish in the same
    // frame. The rig is still easing at 0.6 of its two seconds, so the near target has to keep up
    // with a moving rig.
    StepSeconds(0.6f);
    EXPECT_FALSE(panel->gameObject()->activeSelf());
    EXPECT_EQ(rig->nearCameraTarget->position(), rig->transform()->position());
}

TEST_F(CameraControllerTest, NearTargetFollowsTheCharacterOnlyWhileControlOrChatIsOn) {
    Build();
    rig->isActive = false;
    Step();
    EXPECT_EQ(rig->nearCameraTarget->position(), rig->transform()->position());
    // isActive is still false here, so the chat toggle alone is enough to bring the target back to
    // the character.
    rig->toggleChat->SetIsOn(true);
    Step();
    EXPECT_EQ(rig->nearCameraTarget->position(), Character(0)->transform()->position());
}

TEST_F(CameraControllerTest, TapWithTheMoveToggleSendsTheCharacterToTheFloorPoint) {
    Build();
    rig->toggleMove->SetIsOn(true);
    engine::Camera* camera = engine::Camera::main();
    // Projects a known floor point to the screen and presses there, so the ray cast back from the
    // camera should land on the same point. The walk order comes with the press; no release is
    // needed.
    const Vector3 screen = camera->WorldToScreenPoint({0.5f, 0, 0.5f});
    Input::InjectMouseMove({screen.x, screen.y});
    Input::InjectMouseButton(0, Input::ButtonState::Down);
    Step();
    ASSERT_EQ(walks.size(), 1u);
    EXPECT_NEAR(walks[0].x, 0.5f, 0.01f);
    EXPECT_NEAR(walks[0].y, 0.0f, 0.01f);
    EXPECT_NEAR(walks[0].z, 0.5f, 0.01f);
}

TEST_F(CameraControllerTest, TapThatHitsNothingSendsNoOneButStillStartsASwipe) {
    Build();
    rig->toggleMove->SetIsOn(true);
    // Far off the floor, into the sky beside the house.
    engine::Camera::main()->transform()->LookAt({0, 10, 50});
    Drag({400, 900}, {700, 900});
    EXPECT_TRUE(walks.empty());
    EXPECT_EQ(rig->standPos, Vector3(kCell, 0, 0));
}

TEST_F(CameraControllerTest, MoveToggleOffOrNoActiveCharacterSendsNoOne) {
    Build();
    Input::InjectMouseMove({540, 960});
    Input::InjectMouseButton(0, Input::ButtonState::Down);
    Step();
    Input::InjectMouseButton(0, Input::ButtonState::Up);
    Step();
    EXPECT_TRUE(walks.empty());
    rig->toggleMove->SetIsOn(true);
    // The toggle is on now, but the rig stands in the empty room, so this press tests the missing
    // character separately from the toggle.
    rig->MoveToPos({kCell, 0, 0}, true);
    Input::InjectMouseButton(0, Input::ButtonState::Down);
    Step();
    EXPECT_TRUE(walks.empty());
}

TEST_F(CameraControllerTest, NoInputIsTakenWhileInactive) {
    Build();
    rig->isActive = false;
    Drag({400, 900}, {700, 900});
    EXPECT_EQ(rig->standPos, Vector3::zero);
}

TEST_F(CameraControllerTest, SeveralCharactersInOneRoomAreAllActiveAndTheLastOneIsShown) {
    Build();
    // The new character is appended to the list, after the one from the third room, and of the two
    // in this room it is the later entry and so the one shown.
    auto* second = AddCharacter(0);
    rig->UpdateActivePlayer();
    EXPECT_TRUE(Character(0)->isActive);
    EXPECT_TRUE(second->isActive);
    EXPECT_EQ(rig->playerActive.get(), second);
}

TEST_F(CameraControllerTest, MoveToAViewingPointKeepsTheRoomAndItsCharacter) {
    Build();
    // With false the position is a mere viewing point: the rig glides there, but standPos and the
    // active character stay. With true, as in the empty-room tests, the position is taken as a
    // room.
    rig->MoveToPos({3, 5, -6}, false);
    StepSeconds(2.1f);
    EXPECT_EQ(rig->transform()->position(), Vector3(3, 5, -6));
    EXPECT_EQ(rig->standPos, Vector3::zero);
    EXPECT_EQ(rig->playerActive.get(), Character(0));
}

}  // namespace
