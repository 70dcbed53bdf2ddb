/*
 * Builds small UI scenes in the test engine, plays scripts in them and checks both what the runner
 * reports and what happened in the scene. Pointer and key commands travel through the engine's
 * input to the UI components, so listeners on buttons, fields and sliders show whether they
 * arrived. Expectations and dumps are compared with objects, settings and log lines that the test
 * put there itself. Hooks are registered outside the fixture, so a test that adds one has to
 * remove it as well. The last test uses the plain fixture and registers scenes of its own.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/automation/Hooks.h"
#include "engine/core/Clock.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "src/game/LoadScene.h"
#include "tests/app/automation/AutomationFixture.h"

namespace {

using automation_testing::AutomationTest;
using engine::GameObject;
using engine::RectTransform;
using engine::Vector2;

// A screen-space canvas at the reference size, so layout units are screen pixels and the
// canvas centre is the screen centre (540, 960).
class ScriptRunnerTest : public AutomationTest {
protected:
    // Without an EventSystem object in the scene, taps would change the input state but reach no
    // button.
    ScriptRunnerTest() {
        canvas = GameObject::Create("Canvas");
        canvas->AddComponent<engine::Canvas>();
        GameObject::Create("EventSystem")->AddComponent<engine::EventSystem>();
    }

    // A null parent means the canvas. The position is an offset from the parent's centre, so {0,
    // 300} on the canvas lands at (540, 1260).
    RectTransform* MakeRect(const char* name, engine::Transform* parent, Vector2 size, Vector2 position = {}) {
        GameObject* go = GameObject::Create(name, parent ? parent : canvas->transform());
        auto* rt = go->AddComponent<RectTransform>();
        rt->SetSizeDelta(size);
        rt->SetAnchoredPosition(position);
        return rt;
    }
    engine::Text* MakeLabel(const char* name, engine::Transform* parent, const char* text, Vector2 size = {200, 50},
                            Vector2 position = {}) {
        auto* label = MakeRect(name, parent, size, position)->gameObject()->AddComponent<engine::Text>();
        label->text = text;
        return label;
    }
    engine::Button* MakeButton(const char* name, Vector2 position) {
        RectTransform* rt = MakeRect(name, nullptr, {300, 120}, position);
        auto* image = rt->gameObject()->AddComponent<engine::Image>();
        auto* button = rt->gameObject()->AddComponent<engine::Button>();
        button->targetGraphic = image;
        MakeLabel("Caption", rt, name);
        return button;
    }

    GameObject* canvas = nullptr;
};

TEST_F(ScriptRunnerTest, WrongExpectationStopsAtItsLineWithTheTextFound) {
    MakeLabel("Label", nullptr, "Hello");
    const auto run = Play(
        "expect-text Canvas/Label ^Hel\n"
        "# the next line is wrong\n"
        "expect-text **/Label ^Bye$\n"
        "expect-text **/Label never reached\n");
    ASSERT_FALSE(run.passed());
    ASSERT_TRUE(run.failure);
    EXPECT_EQ(run.failure->line, 3);
    EXPECT_EQ(run.failure->source, "expect-text **/Label ^Bye$");
    EXPECT_EQ(run.failure->message, "text of Canvas/Label is \"Hello\"");
    EXPECT_EQ(run.failure->Describe(), "line 3: expect-text **/Label ^Bye$\n  found: text of Canvas/Label is \"Hello\"");
}

TEST_F(ScriptRunnerTest, TapGoesThroughInputAndTheEventSystem) {
    engine::Text* status = MakeLabel("Status", nullptr, "idle", {400, 50}, {0, -600});
    int clicks = 0;
    engine::Button* ok = MakeButton("btnOk", {0, 300});
    // The counter appears in the label, so the script itself can tell a second click from the
    // first. The listeners capture locals by reference, which is fine because the script is played
    // within this function.
    ok->onClick.AddListener([&] { status->text = "clicked " + std::to_string(++clicks); });
    engine::Button* hidden = MakeButton("btnHidden", {0, 0});
    hidden->onClick.AddListener([&] { status->text = "hidden clicked"; });
    hidden->gameObject()->SetActive(false);

    // The tap at (540, 100) lies below all the widgets, since the lowest, Status, begins at y 335,
    // so the count stays at 2. It still uses its two frames, while the last tap fails on the
    // inactive button before using any: three taps, six frames.
    const auto run = Play(
        "tap **/btnOk\n"
        "expect-text **/Status ^clicked 1$\n"
        "expect-text **/btnOk ^btnOk$\n"
        // btnOk's centre: the canvas centre (540, 960) raised by 300.
        "tap-at 540 1260\n"
        "expect-text **/Status ^clicked 2$\n"
        "tap-at 540 100\n"
        "expect-text **/Status ^clicked 2$\n"
        "tap **/btnHidden\n");
    ASSERT_TRUE(run.failure);
    EXPECT_EQ(run.failure->line, 8) << run.why();
    EXPECT_NE(run.failure->message.find("Canvas/btnHidden is inactive"), std::string::npos) << run.why();
    EXPECT_EQ(clicks, 2);
    // Each tap is a press frame and a release frame.
    EXPECT_EQ(run.frames, 6);
}

TEST_F(ScriptRunnerTest, TypedTextAndKeysReachTheFocusedField) {
    RectTransform* box = MakeRect("Name", nullptr, {600, 80}, {0, 200});
    box->gameObject()->AddComponent<engine::Image>();
    auto* field = box->gameObject()->AddComponent<engine::InputField>();
    engine::Text* shown = MakeLabel("Text", box, "", {600, 80});
    // The field shows its text in this child label, and the script reads it by the path of the
    // field.
    field->textComponent = shown;
    std::string submitted;
    field->onSubmit.AddListener([&](const std::string& s) { submitted = s; });

    // The tap comes first because it gives the field the focus; typed text and keys go to whatever
    // has it. Backspace turns Mia Rose into Mia Ros, and Return submits what is left.
    const auto run = Play(
        "tap **/Name\n"
        "type Mia Rose\n"
        "key Backspace\n"
        "expect-text **/Name ^Mia Ros$\n"
        "key Return\n");
    EXPECT_TRUE(run.passed()) << run.why();
    EXPECT_EQ(submitted, "Mia Ros");
}

TEST_F(ScriptRunnerTest, DragMovesAHeldPointerFromStartToEnd) {
    // The rect is 1000 wide around x 540, so a pointer at x stands for (x - 40) / 1000. The drag
    // starts at 90, which is 0.05, and ends at 1040, which is 1.
    RectTransform* rt = MakeRect("Slider", nullptr, {1000, 40});
    rt->gameObject()->AddComponent<engine::Image>();
    auto* slider = rt->gameObject()->AddComponent<engine::Slider>();
    std::vector<float> values;
    slider->onValueChanged.AddListener([&](float v) { values.push_back(v); });

    // The slider spans x 40..1040 at y 960.
    const auto run = Play("drag 90 960 1040 960 0.25\n");
    ASSERT_TRUE(run.passed()) << run.why();
    // A jump straight to the end would give no more than a value or two, so the count shows that
    // the pointer moved in steps.
    ASSERT_GE(values.size(), 5u);  // pressed, then moved over about 15 frames
    EXPECT_NEAR(values.front(), 0.05f, 0.01f);
    EXPECT_FLOAT_EQ(slider->value(), 1.0f);
    // The comparison is strict: a step backwards fails, and so does an event that reports the same
    // value again.
    for (size_t i = 1; i < values.size(); ++i) EXPECT_GT(values[i], values[i - 1]);
    // The drag has to let go of the button by itself, or the next command would begin with it
    // still held.
    EXPECT_FALSE(engine::Input::GetMouseButton(0));
}

// Records the distance between the first two touches every frame, and how they ended.
class PinchProbe : public engine::Cloneable<PinchProbe> {
public:
    std::vector<float> distances;
    int ended = 0;
    void Update() override {
        // Frames without exactly two touches are left out, so the number of distances is the
        // number of frames the pinch was visible.
        if (engine::Input::touchCount() != 2) return;
        const auto& a = engine::Input::GetTouch(0);
        const auto& b = engine::Input::GetTouch(1);
        distances.push_back((a.position - b.position).Magnitude());
        // Counts frames in which both touches end together; a total of 1 means they were lifted at
        // the same time and not reported as ended twice.
        if (a.phase == engine::TouchPhase::Ended && b.phase == engine::TouchPhase::Ended) ++ended;
    }
};

TEST_F(ScriptRunnerTest, PinchSpreadsTwoTouchesAroundTheCentre) {
    auto* probe = GameObject::Create("Probe")->AddComponent<PinchProbe>();
    // The two extra frames let the probe go on watching after the pinch. If the touches stayed in
    // their ended phase, the count would rise above 1.
    const auto run = Play("pinch 540 960 100 400 0.5\nframes 2\n");
    ASSERT_TRUE(run.passed()) << run.why();
    ASSERT_GE(probe->distances.size(), 10u);
    EXPECT_FLOAT_EQ(probe->distances.front(), 100.0f);
    // The last distance includes the frame of the lift, so the touches must be at the full 400
    // when they end.
    EXPECT_FLOAT_EQ(probe->distances.back(), 400.0f);
    EXPECT_EQ(probe->ended, 1);
    EXPECT_EQ(engine::Input::touchCount(), 0);
}

TEST_F(ScriptRunnerTest, WaitsCountGameSecondsAndFrames) {
    // Sixty float steps of 1/60 need not add up to exactly 1, so the exact count shows that
    // rounding costs no extra frame.
    EXPECT_EQ(Play("wait 1\n").frames, 60);
    // Zero waits use no frame at all, so 5 + 0 + 0 stays 5.
    EXPECT_EQ(Play("frames 5\nwait 0\nframes 0\n").frames, 5);
    // Two halves of 30 frames make 60: moving from one line to the next costs no frame of its own.
    EXPECT_EQ(Play("wait 0.5\nwait 0.5\n").frames, 60);
}

TEST_F(ScriptRunnerTest, DumpSceneListsObjectsWithTextStateAndPlace) {
    MakeLabel("Label", nullptr, "Hello <b>you</b>", {200, 50}, {0, 100});
    RectTransform* toggleRect = MakeRect("Sound", nullptr, {80, 80});
    toggleRect->gameObject()->AddComponent<engine::Toggle>()->SetIsOn(true);
    RectTransform* sliderRect = MakeRect("Volume", nullptr, {400, 40});
    sliderRect->gameObject()->AddComponent<engine::Slider>()->SetValue(0.25f);
    GameObject* hidden = GameObject::Create("Hidden", canvas->transform());
    hidden->SetActive(false);
    GameObject* world = GameObject::Create("House");
    world->transform()->SetPosition({1, 2, 3});
    GameObject::Create("Door", world->transform())->transform()->SetLocalPosition({0, 0, 1});

    // The test does not create the dumps folder, so the command has to make it before writing.
    const auto file = dataDir() / "dumps" / "scene.json";
    const auto run = Play("dump-scene " + file.string() + "\n");
    ASSERT_TRUE(run.passed()) << run.why();

    std::ifstream in(file);
    const nlohmann::json dump = nlohmann::json::parse(in, nullptr, false);
    ASSERT_FALSE(dump.is_discarded());
    // The map gives access by path but would merge two entries with the same path. The list keeps
    // duplicates and the order, so the two are filled side by side.
    std::map<std::string, nlohmann::json> byPath;
    std::vector<std::string> order;
    for (const auto& object : dump["objects"]) {
        byPath[object["path"]] = object;
        order.push_back(object["path"]);
    }
    // Parents come before their children and siblings in order of creation, with the inactive
    // object in its place among them.
    const std::vector<std::string> expectedOrder = {"Canvas", "Canvas/Label", "Canvas/Sound", "Canvas/Volume", "Canvas/Hidden",
                                                    "EventSystem", "House", "House/Door"};
    EXPECT_EQ(order, expectedOrder);

    const auto& label = byPath["Canvas/Label"];
    EXPECT_EQ(label["name"], "Label");
    // The markup tags are dumped as they were set, not stripped as they would be on screen.
    EXPECT_EQ(label["text"], "Hello <b>you</b>");
    // The rect is given by its lower left corner. The label's centre is (540, 960 + 100), so x is
    // 540 - 100 = 440 and y is 1060 - 25 = 1035.
    EXPECT_EQ(label["screenRect"], (nlohmann::json{{"x", 440.0}, {"y", 1035.0}, {"width", 200.0}, {"height", 50.0}}));
    const auto& components = label["components"];
    EXPECT_NE(std::find(components.begin(), components.end(), "engine::Text"), components.end()) << components.dump();
    EXPECT_EQ(byPath["Canvas/Sound"]["isOn"], true);
    // 0.25 has an exact binary form, so the float survives the way through the JSON text and can
    // be compared with ==.
    EXPECT_EQ(byPath["Canvas/Volume"]["value"], 0.25);
    EXPECT_EQ(byPath["Canvas/Hidden"]["activeSelf"], false);
    EXPECT_EQ(byPath["Canvas/Hidden"]["activeInHierarchy"], false);
    // This is the world position: House at (1, 2, 3) plus the door's local (0, 0, 1).
    EXPECT_EQ(byPath["House/Door"]["position"], (nlohmann::json{1.0, 2.0, 4.0}));
    // House has a plain transform, so the key is absent instead of holding an empty rect.
    EXPECT_FALSE(byPath["House"].contains("screenRect"));
    EXPECT_EQ(dump["screen"]["width"], 1080);
}

TEST_F(ScriptRunnerTest, AdvanceClockMovesTheWallClockBothWays) {
    // Both checks measure from this one reading, so the steps add up: 90 - 30.5 = 59.5 seconds, or
    // 59500 ms. The second script runs in a new runner, so the shift belongs to the clock and
    // outlasts the run. Exact equality holds because the test clock does not move by itself.
    const auto before = engine::Clock::Now();
    ASSERT_TRUE(Play("advance-clock 90\n").passed());
    EXPECT_EQ(engine::Clock::Now() - before, std::chrono::seconds(90));
    ASSERT_TRUE(Play("advance-clock -30.5\n").passed());
    EXPECT_EQ(engine::Clock::Now() - before, std::chrono::milliseconds(59500));
}

TEST_F(ScriptRunnerTest, SettingsAreReadWhateverTheirType) {
    // The fixture made this store the current one, so the script reads the same entries the test
    // writes here.
    store().SetInt("Stamina", 5);
    store().SetFloat("Volume", 0.75f);
    store().SetString("UserData", R"({"characters":[{"name":"Mia"}]})");
    EXPECT_TRUE(Play("expect-setting Stamina ^5$\n"
                     "expect-setting Volume ^0\\.75$\n"
                     "expect-setting UserData \"name\":\"Mia\"\n")
                    .passed());

    struct Case {
        const char* line;
        const char* found;
    };
    // The message gives the stored type and the value in text form, which is also the form the
    // pattern is matched against. A missing key has its own message and does not count as an empty
    // value.
    const Case cases[] = {
        {"expect-setting Stamina ^4$", "settings entry 'Stamina' (int) is \"5\""},
        {"expect-setting Volume ^1$", "settings entry 'Volume' (float) is \"0.75\""},
        {"expect-setting Missing .", "no settings entry 'Missing'"},
    };
    for (const auto& c : cases) {
        const auto run = Play(std::string(c.line) + "\n");
        ASSERT_TRUE(run.failure) << c.line;
        EXPECT_EQ(run.failure->message, c.found);
    }

    const auto file = dataDir() / "save.json";
    ASSERT_TRUE(Play("dump-setting UserData " + file.string() + "\n").passed());
    std::ifstream in(file);
    const nlohmann::json dumped = nlohmann::json::parse(in, nullptr, false);
    EXPECT_EQ(dumped["type"], "string");
    // The entry is a string, but since its content is JSON the dump also holds it parsed, so
    // fields can be reached without a second parse.
    EXPECT_EQ(dumped["json"]["characters"][0]["name"], "Mia");
}

TEST_F(ScriptRunnerTest, ExpectLogLooksOnlyAtLinesSinceThePreviousOne) {
    app::automation::RegisterHook("say", [](std::string_view argument) {
        // The line is logged as a warning, and the text that expect-log searches starts with that
        // level, as the pattern ^warning: shows.
        engine::LogWarning(argument);
        return engine::Ok();
    });
    const auto run = Play(
        "call say low battery\n"
        "call say charging\n"
        "expect-log ^warning: low battery$\n"
        "call say unplugged\n"
        "expect-log unplugged\n"
        // 'charging' came before the previous expect-log, so it no longer counts.
        "expect-log charging\n");
    // Removed before the first ASSERT, because a failing ASSERT leaves the function at once and
    // the hook would stay registered for later tests.
    app::automation::UnregisterHook("say");
    ASSERT_TRUE(run.failure);
    EXPECT_EQ(run.failure->line, 6);
    EXPECT_EQ(run.failure->message, "nothing was logged since the previous expect-log");
}

TEST_F(ScriptRunnerTest, HooksGetTheirArgumentAndUnknownOnesFail) {
    std::string got;
    app::automation::RegisterHook("open", [&](std::string_view argument) {
        got = argument;
        // Both returns of the lambda need the same type, so the failure is wrapped in the
        // Result<void> that Ok() gives.
        if (argument == "refuse") return engine::Result<void>(engine::Fail(engine::ErrorKind::Refused, "the panel is busy"));
        return engine::Ok();
    });
    EXPECT_TRUE(Play("call open Are you sure?\n").passed());
    // The argument is the whole rest of the line, blanks included, without any quotes around it.
    EXPECT_EQ(got, "Are you sure?");
    const auto refused = Play("call open refuse\n");
    // Played while open is still registered, because the failure message lists the known hooks.
    const auto unknown = Play("call shut\n");
    // The hook writes to the local variable got, so it must not stay registered after this test
    // returns.
    app::automation::UnregisterHook("open");
    ASSERT_TRUE(refused.failure && unknown.failure);
    EXPECT_EQ(refused.failure->message, "the panel is busy");
    EXPECT_EQ(unknown.failure->message, "no hook named 'shut' (registered: open)");
}

TEST_F(ScriptRunnerTest, AHookThatThrowsFailsItsLineWithTheErrorLoggedAndTheFramesGoOn) {
    struct Case {
        const char* name;
        std::function<void()> fault;
        const char* logged;
    };
    // One case throws a std::exception, whose text can be logged; the other throws an int, which
    // has no text and needs a different handler.
    const Case cases[] = {
        {"spill", [] { throw std::runtime_error("the tray tipped over"); }, "hook 'spill' failed: the tray tipped over"},
        {"drop", [] { throw 7; }, "hook 'drop' failed with an exception that is not a std::exception"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts each case with an empty log, so an error from the case before cannot satisfy the
        // check.
        log().Clear();
        app::automation::RegisterHook(c.name, [&c](std::string_view) {
            c.fault();
            return engine::Ok();
        });
        const auto run = Play("frames 1\ncall " + std::string(c.name) + "\nframes 1\n");
        app::automation::UnregisterHook(c.name);
        ASSERT_TRUE(run.failure);
        EXPECT_EQ(run.failure->line, 2);
        // The failure message points to the log and leaves out the exception's own text, which is
        // checked there on the next line.
        EXPECT_EQ(run.failure->message, "hook '" + std::string(c.name) + "' threw; the log says what");
        EXPECT_TRUE(log().Contains(engine::LogLevel::Error, c.logged));
        // The engine is untouched: frames after the failed line run as before.
        const int before = engine::Time::frameCount();
        // Steps the app without a runner, so the three counted frames come from the engine alone.
        Step(3);
        EXPECT_EQ(engine::Time::frameCount(), before + 3);
    }
}

TEST_F(ScriptRunnerTest, ScreenshotWithoutARendererFailsTheLine) {
    // NoScene leaves the screenshot callback unset, and that is what the runner reports as having
    // no renderer.
    const auto run = Play("frames 1\nscreenshot shot.png\n");
    ASSERT_TRUE(run.failure);
    EXPECT_EQ(run.failure->line, 2);
    EXPECT_NE(run.failure->message.find("no renderer"), std::string::npos);

    app::automation::ScriptRunner::Options options = NoScene();
    std::string asked;
    bool folderReady = false;
    // Stands in for the renderer. It looks for the folder at the moment of the call, which shows
    // that the runner creates shots before it asks for the picture.
    options.screenshot = [&](const std::filesystem::path& file) {
        asked = file.string();
        folderReady = std::filesystem::is_directory(file.parent_path());
        return engine::Ok();
    };
    const auto file = dataDir() / "shots" / "menu.png";
    // Play takes the options by value, so this copy is used up and the original can be given
    // another callback below.
    EXPECT_TRUE(Play("screenshot " + file.string() + "\n", 10, options).passed());
    EXPECT_EQ(asked, file.string());
    EXPECT_TRUE(folderReady);

    // The renderer's own failure is the line's failure.
    options.screenshot = [](const std::filesystem::path&) -> engine::Result<void> {
        return engine::Fail(engine::ErrorKind::Io, "the frame could not be read");
    };
    const auto failed = Play("screenshot x.png\n", 10, options);
    ASSERT_TRUE(failed.failure);
    EXPECT_EQ(failed.failure->message, "the frame could not be read");
}

TEST_F(ScriptRunnerTest, QuitEndsTheScriptAndAnInterruptedRunNamesItsLine) {
    // No object named Nothing exists, so the second line would fail if quit let the script go on.
    const auto quit = Play("quit\nexpect-text **/Nothing x\n");
    EXPECT_TRUE(quit.passed());
    const auto cut = Play("frames 1\nwait 100\n", 30);
    ASSERT_TRUE(cut.failure);
    EXPECT_EQ(cut.failure->line, 2);
    EXPECT_NE(cut.failure->message.find("frame limit"), std::string::npos);
}

// Scene 0 loads scene 1 at its first Start; the script must not start before that.
TEST_F(AutomationTest, ScriptBeginsOnceTheGameSceneIsLoaded) {
    app().scenes().Register(0, "Startup", [](engine::Scene&) { GameObject::Create("LoadScene")->AddComponent<LoadScene>(); });
    app().scenes().Register(1, "Game", [](engine::Scene&) { GameObject::Create("Game"); });
    // Loads scene 0 at once, before the runner exists, so the script meets the startup scene
    // first.
    app().scenes().LoadSceneImmediate(0);
    app::automation::ScriptRunner::Options options;  // starts in scene 1
    const auto run = Play("expect-active Game\nexpect-inactive **/LoadScene\n", 10, options);
    ASSERT_TRUE(run.failure);
    EXPECT_EQ(run.failure->line, 2) << run.why();
    EXPECT_EQ(run.frames, 1);
    EXPECT_EQ(engine::SceneManager::ActiveScene()->buildIndex(), 1);
}

}  // namespace
