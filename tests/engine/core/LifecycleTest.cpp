/*
 * Checks when and in which order the engine calls component callbacks. Recorder components write
 * lines such as "a.Awake" into a shared journal, the tests step frames with a chosen length, and
 * the lines or their counts are compared. A BuildScope holds back Awake and OnEnable until it
 * closes, which lets a test fill in fields first. Small helper components change the object tree
 * from inside a callback, where the order is hardest to keep. Some of them use global pointers or
 * counters, which the tests set before use.
 */
#include <gtest/gtest.h>

#include <functional>
#include <utility>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Lifecycle.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "tests/engine/core/Recorder.h"
#include "tests/support/EngineFixture.h"

using namespace engine;
using coretest::Journal;
using coretest::Recorder;

namespace {

class LifecycleTest : public testing_support::EngineTest {
protected:
    Journal journal;
    // With an empty label the journal lines carry the name of the object; otherwise the label
    // takes its place. On an active object Awake and OnEnable have already run when this returns,
    // so a test that wants to ignore them clears the journal afterwards.
    Recorder* Add(GameObject* go, std::string label = "") {
        // Built inside a scope so the journal is set before Awake runs.
        Recorder* r;
        {
            BuildScope scope;
            r = go->AddComponent<Recorder>();
            r->journal = &journal;
            r->label = std::move(label);
        }
        return r;
    }
};

TEST_F(LifecycleTest, OneObjectRunsCallbacksInOrder) {
    auto* go = GameObject::Create("a");
    Add(go);
    Step(1, 0.02f);
    Destroy(go);
    // The last two lines are there without another Step, so Destroy raises OnDisable and OnDestroy
    // at once.
    EXPECT_EQ(journal.lines, (std::vector<std::string>{"a.Awake", "a.OnEnable", "a.Start", "a.FixedUpdate", "a.Update",
                                                       "a.LateUpdate", "a.OnDisable", "a.OnDestroy"}));
}

TEST_F(LifecycleTest, TreeAwakensParentBeforeChildrenOnceBuilt) {
    GameObject* root;
    {
        BuildScope scope;
        root = GameObject::Create("root");
        auto* child = GameObject::Create("child", root->transform());
        // The components are added from the bottom of the tree upwards, so the order expected
        // below cannot come from the order of adding.
        GameObject::Create("grandchild", child->transform())->AddComponent<Recorder>()->journal = &journal;
        child->AddComponent<Recorder>()->journal = &journal;
        root->AddComponent<Recorder>()->journal = &journal;
        EXPECT_TRUE(journal.lines.empty());
    }
    EXPECT_EQ(journal.lines, (std::vector<std::string>{"root.Awake", "root.OnEnable", "child.Awake", "child.OnEnable",
                                                       "grandchild.Awake", "grandchild.OnEnable"}));
    journal.Clear();
    Step();
    // Start and Update run together for one object before the next object has its turn, while
    // LateUpdate waits until the Update pass has gone through the whole tree.
    EXPECT_EQ(journal.lines, (std::vector<std::string>{"root.Start", "root.Update", "child.Start", "child.Update",
                                                       "grandchild.Start", "grandchild.Update", "root.LateUpdate",
                                                       "child.LateUpdate", "grandchild.LateUpdate"}));
}

// Adds a Recorder to its own object in the middle of an Update pass. The flag limits this to the
// first frame; without it each frame would add another one.
class Spawner : public Cloneable<Spawner> {
public:
    Journal* journal = nullptr;
    bool spawned = false;
    void Update() override {
        if (spawned) return;
        spawned = true;
        BuildScope scope;  // so the journal is set before its Awake
        auto* r = gameObject()->AddComponent<Recorder>();
        r->journal = journal;
        r->label = "late";
    }
};

TEST_F(LifecycleTest, StartRunsOnceBeforeFirstUpdateAlsoForComponentsAddedMidFrame) {
    auto* go = GameObject::Create("a");
    go->AddComponent<Spawner>()->journal = &journal;
    Step(3);
    EXPECT_EQ(journal.Count("late.Start"), 1);
    // Start must come before any per-frame callback of the added component.
    ASSERT_GE(journal.lines.size(), 4u);
    EXPECT_EQ(journal.lines[0], "late.Awake");
    EXPECT_EQ(journal.lines[1], "late.OnEnable");
    EXPECT_EQ(journal.lines[2], "late.Start");
    // The Recorder appears during the Update pass of frame 1 and misses that pass, so of the three
    // frames only the second and third update it.
    EXPECT_EQ(journal.Count("late.Update"), 2);
}

TEST_F(LifecycleTest, FixedUpdateFollowsGameTime) {
    auto* go = GameObject::Create("a");
    Add(go);
    struct Case {
        float frame;
        int frames;
        int expected;
    };
    // The expected counts fit a fixed step of 0.02 s. One frame of 0.05 gives 2 steps and leaves
    // 0.01. Two more make 0.11, so 5 steps with 0.01 left. Four of 0.01 make 0.05, so 2 steps, and
    // three of 0.02 make 0.07, so 3.
    for (const Case& c : {Case{0.05f, 1, 2}, Case{0.05f, 2, 5}, Case{0.01f, 4, 2}, Case{0.02f, 3, 3}}) {
        // Cases run back to back, so each one starts with the previous remainder carried over.
        const int before = journal.Count("a.FixedUpdate");
        Step(c.frames, c.frame);
        EXPECT_EQ(journal.Count("a.FixedUpdate") - before, c.expected) << c.frame << " x " << c.frames;
    }
    journal.Clear();
    // At scale 0 game time stands still, so no fixed step ever falls due, but frames go on and
    // Update still runs in each one.
    Time::SetTimeScale(0);
    Step(10, 0.05f);
    EXPECT_EQ(journal.Count("a.FixedUpdate"), 0);
    EXPECT_EQ(journal.Count("a.Update"), 10);
    // The time scale is static state and not part of the object, so it is put back by hand.
    Time::SetTimeScale(1);
}

TEST_F(LifecycleTest, HidingParentDisablesChildrenWithoutTouchingActiveSelf) {
    auto* parent = GameObject::Create("parent");
    auto* child = GameObject::Create("child", parent->transform());
    Add(child);
    // Drops the Awake and OnEnable lines from setup, so the counts at the end show that showing
    // the parent again repeats OnEnable but not Awake.
    journal.Clear();
    parent->SetActive(false);
    EXPECT_TRUE(child->activeSelf());
    EXPECT_FALSE(child->activeInHierarchy());
    EXPECT_EQ(journal.lines, (std::vector<std::string>{"child.OnDisable"}));
    Step();
    EXPECT_EQ(journal.Count("child.Update"), 0);
    parent->SetActive(true);
    EXPECT_EQ(journal.Count("child.OnEnable"), 1);
    EXPECT_EQ(journal.Count("child.Awake"), 0);
}

TEST_F(LifecycleTest, AwakeWaitsForFirstActivationAndRunsOnce) {
    auto* parent = GameObject::Create("parent");
    parent->SetActive(false);
    auto* child = GameObject::Create("child", parent->transform());
    // The object is inactive through its parent, so closing the build scope inside Add does not
    // run Awake; the first activation does.
    Add(child);
    EXPECT_TRUE(journal.lines.empty());
    parent->SetActive(true);
    parent->SetActive(false);
    parent->SetActive(true);
    EXPECT_EQ(journal.Count("child.Awake"), 1);
    // The parent was switched on, off and on again, which gives two OnEnable, one OnDisable and a
    // single Awake.
    EXPECT_EQ(journal.Count("child.OnEnable"), 2);
    EXPECT_EQ(journal.Count("child.OnDisable"), 1);
}

TEST_F(LifecycleTest, DisablingABehaviourRaisesOnDisableButAwakeStillRuns) {
    auto* go = GameObject::Create("a");
    Recorder* r;
    {
        BuildScope scope;
        r = go->AddComponent<Recorder>();
        r->journal = &journal;
        // Switched off before the scope closes, so the component is never enabled: Awake follows
        // the object, which is active, while OnEnable follows the component's own switch as well.
        r->SetEnabled(false);
    }
    EXPECT_EQ(journal.lines, (std::vector<std::string>{"a.Awake"}));
    Step();
    EXPECT_EQ(journal.Count("a.Update"), 0);
    r->SetEnabled(true);
    Step();
    EXPECT_EQ(journal.Count("a.OnEnable"), 1);
    EXPECT_EQ(journal.Count("a.Update"), 1);
}

TEST_F(LifecycleTest, FocusReachesLiveComponents) {
    Add(GameObject::Create("a"));
    app().SetFocus(false);
    app().SetFocus(true);
    EXPECT_EQ(journal.Count("a.Unfocus"), 1);
    EXPECT_EQ(journal.Count("a.Focus"), 1);
}

class Thrower : public Cloneable<Thrower> {
public:
    void Update() override { throw std::runtime_error("boom"); }
};

TEST_F(LifecycleTest, ExceptionInCallbackIsLoggedAndFrameGoesOn) {
    auto* go = GameObject::Create("a");
    go->AddComponent<Thrower>();
    // Added to the same object after the thrower, so its Update can run only if the pass goes on
    // past the exception.
    Add(go, "after");
    Step();
    EXPECT_TRUE(log().Contains(LogLevel::Error, "boom"));
    EXPECT_EQ(journal.Count("after.Update"), 1);
}

namespace teardown {
// Records the callbacks of components added while their object is torn down. The journal is
// static because such a component's Awake would run inside AddComponent, before any field is set.
Journal* gJournal = nullptr;

class Added : public Cloneable<Added> {
public:
    void Awake() override { gJournal->Add("added.Awake"); }
    void OnEnable() override { gJournal->Add("added.OnEnable"); }
    void OnDisable() override { gJournal->Add("added.OnDisable"); }
    void OnDestroy() override { gJournal->Add("added.OnDestroy"); }
};

// Has no callbacks of its own and serves to fill up the component list.
class Plain : public Cloneable<Plain> {};

class AddsDuringTeardown : public Cloneable<AddsDuringTeardown> {
public:
    // Chooses the callback that adds the components: OnDisable when true, OnDestroy when false.
    // The test runs both.
    bool inOnDisable = true;
    void OnDisable() override {
        if (inOnDisable) AddMany();
    }
    void OnDestroy() override {
        if (!inOnDisable) AddMany();
    }

private:
    // Enough additions to make the component list grow, whatever its capacity was.
    void AddMany() {
        gameObject()->AddComponent<Added>();
        for (int i = 0; i < 16; ++i) gameObject()->AddComponent<Plain>();
    }
};
}  // namespace teardown

TEST_F(LifecycleTest, ComponentAddedWhileItsObjectIsDestroyedIsDestroyedWithIt) {
    teardown::gJournal = &journal;
    for (bool inOnDisable : {true, false}) {
        journal.Clear();
        auto* parent = GameObject::Create("parent");
        auto* child = GameObject::Create("child", parent->transform());
        for (GameObject* go : {parent, child}) {
            go->AddComponent<teardown::AddsDuringTeardown>()->inOnDisable = inOnDisable;
            Add(go);
        }
        Destroy(parent);
        // The objects are still read here after Destroy, so their storage must last at least until
        // the next Step. The references, on the other hand, must read null at once.
        std::vector<Ref<Component>> added;
        for (GameObject* go : {parent, child})
            for (const auto& c : go->components()) added.emplace_back(c.get());
        for (const auto& ref : added) EXPECT_FALSE(ref) << "every component of a destroyed object reads null";
        // The counts are compared with each other and not with a number: whether or not a late
        // component is woken at all, each Awake needs its OnDestroy and each OnEnable its
        // OnDisable.
        EXPECT_EQ(journal.Count("added.Awake"), journal.Count("added.OnDestroy")) << inOnDisable;
        EXPECT_EQ(journal.Count("added.OnEnable"), journal.Count("added.OnDisable")) << inOnDisable;
        EXPECT_EQ(journal.Count("parent.OnDestroy"), 1);
        EXPECT_EQ(journal.Count("child.OnDestroy"), 1);
        Step();
        EXPECT_EQ(journal.Count("added.Awake"), journal.Count("added.OnDestroy")) << inOnDisable;
    }
    // The journal belongs to the fixture and goes away with the test, so the global pointer must
    // not keep its address.
    teardown::gJournal = nullptr;
}

namespace unload {
Journal* gJournal = nullptr;

// Made by another object's OnDestroy while the scene unloads; its routine reads the object.
class Latecomer : public Cloneable<Latecomer> {
public:
    int checks = 0;
    void OnDisable() override { gJournal->Add("late.OnDisable"); }
    void OnDestroy() override { gJournal->Add("late.OnDestroy"); }
    // The condition reads a member through this, so resuming the routine after the object is freed
    // would touch dead memory. The limit of 1000 lies far beyond the few frames stepped here, so
    // the routine cannot end by itself.
    Routine Watch() {
        co_await WaitUntil([this] { return ++checks > 1000; });
    }
};

class MakesObjectOnDestroy : public Cloneable<MakesObjectOnDestroy> {
public:
    void OnDestroy() override {
        auto* late = GameObject::Create("late")->AddComponent<Latecomer>();
        late->StartCoroutine(late->Watch());
    }
};
}  // namespace unload

TEST_F(LifecycleTest, ObjectMadeWhileASceneUnloadsIsUnloadedWithIt) {
    unload::gJournal = &journal;
    auto& scenes = app().scenes();
    scenes.Register(0, "first", [](Scene&) { GameObject::Create("maker")->AddComponent<unload::MakesObjectOnDestroy>(); });
    scenes.Register(1, "second", [](Scene&) { GameObject::Create("other"); });
    ASSERT_TRUE(scenes.LoadSceneImmediate(0));
    Step();
    ASSERT_TRUE(scenes.LoadScene(1));
    // By the end of this step the first scene is gone. Destroying "maker" created "late" and
    // started its routine during the unload, and both must go with that scene instead of surviving
    // into the second.
    Step();
    EXPECT_EQ(journal.Count("late.OnDisable"), 1);
    EXPECT_EQ(journal.Count("late.OnDestroy"), 1);
    EXPECT_EQ(GameObject::Find("late"), nullptr);
    // The routine was still waiting, so a count of 0 means that it was stopped along with its
    // object.
    EXPECT_EQ(app().routines().RunningCount(), 0u);
    Step(3);  // the sanitizer build checks that nothing reads the freed object
    unload::gJournal = nullptr;
}

namespace passes {
// Runs a test's action in its Update (once, on the first frame it is called).
class Actor : public Cloneable<Actor> {
public:
    std::function<void()> act;
    void Update() override {
        // The action is moved into a local variable before the call, so it runs one time and stays
        // valid even if it changes or destroys the component that held it.
        if (auto a = std::exchange(act, nullptr)) a();
    }
};

// Shared by the types below, so the test sets it to 0 before it adds them.
int gCalls = 0;
// An Update defined in an abstract base, and one out of reach of the engine (private).
class UpdatesInBase : public Behaviour {
public:
    void Update() override { ++gCalls; }
};
class FromBase : public Cloneable<FromBase, UpdatesInBase> {};
// Access is checked against the type named in the call, so a virtual call through the base still
// reaches this private override.
class PrivateUpdate : public Cloneable<PrivateUpdate> {
private:
    void Update() override { ++gCalls; }
};
class StartOnly : public Cloneable<StartOnly> {
public:
    void Start() override { ++gCalls; }
};
}  // namespace passes

TEST_F(LifecycleTest, ChangesDuringAPassTakeEffectAsDocumented) {
    struct Case {
        const char* what;
        bool targetEnabled;
        std::function<void(GameObject* targetObject, Recorder* target)> act;
        std::vector<std::string> firstFrame;  // the target's callbacks in the frame of the change
        int updatesNextFrame;
    };
    // The actor is created first, so the target's turn in the same Update pass is still to come
    // when the change is made. A target enabled then gets Start and LateUpdate but no Update until
    // the next frame. One that is disabled and enabled again keeps its place and is still updated
    // in this frame.
    const std::vector<Case> cases = {
        {"enabled", false, [](GameObject*, Recorder* t) { t->SetEnabled(true); },
         {"t.OnEnable", "t.Start", "t.LateUpdate"}, 1},
        {"disabled", true, [](GameObject*, Recorder* t) { t->SetEnabled(false); }, {"t.OnDisable"}, 0},
        {"destroyed", true, [](GameObject*, Recorder* t) { Destroy(t); }, {"t.OnDisable", "t.OnDestroy"}, 0},
        {"object destroyed", true, [](GameObject* go, Recorder*) { Destroy(go); }, {"t.OnDisable", "t.OnDestroy"}, 0},
        {"object deactivated", true, [](GameObject* go, Recorder*) { go->SetActive(false); }, {"t.OnDisable"}, 0},
        {"disabled and enabled again", true,
         [](GameObject*, Recorder* t) {
             t->SetEnabled(false);
             t->SetEnabled(true);
         },
         {"t.OnDisable", "t.OnEnable", "t.Update", "t.LateUpdate"}, 1},
    };
    for (const auto& c : cases) {
        auto* actorObject = GameObject::Create("actor");
        auto* actor = actorObject->AddComponent<passes::Actor>();
        auto* targetObject = GameObject::Create("target");
        Recorder* target;
        {
            BuildScope scope;
            target = targetObject->AddComponent<Recorder>();
            target->journal = &journal;
            target->label = "t";
            target->SetEnabled(c.targetEnabled);
        }
        // Some cases destroy the target, and a plain pointer would then dangle at the cleanup
        // below; the Ref reads null instead.
        Ref<GameObject> targetRef = targetObject;
        // Gets Awake, OnEnable and Start out of the way, so the lists above hold just what the
        // change itself causes. A disabled target has not started yet, which is why its row does
        // contain Start.
        if (c.targetEnabled) Step();  // started and running before the change
        journal.Clear();
        // The captured references point at locals of this loop round. That holds because the
        // action is used up in the Step that follows.
        actor->act = [&] { c.act(targetObject, target); };
        Step(1, 0.01f);
        // Whether a fixed step falls in this frame depends on the cases before; it is not the point.
        std::erase_if(journal.lines, [](const std::string& line) { return line.ends_with(".FixedUpdate"); });
        EXPECT_EQ(journal.lines, c.firstFrame) << c.what;
        journal.Clear();
        Step(1, 0.01f);
        EXPECT_EQ(journal.Count("t.Update"), c.updatesNextFrame) << c.what;
        Destroy(actorObject);
        Destroy(targetRef.get());  // the case may have destroyed it already
        Step();
        journal.Clear();
    }
}

TEST_F(LifecycleTest, CallbacksFollowTheHierarchyAfterReparentingAndSiblingMoves) {
    std::vector<GameObject*> objects;
    for (const char* name : {"a", "b", "c"}) {
        objects.push_back(GameObject::Create(name));
        Add(objects.back());
    }
    // Runs one frame and shortens it to the object names in update order. The dot in ".Update"
    // matters: without it, LateUpdate and FixedUpdate lines would match as well.
    auto updates = [&] {
        journal.Clear();
        Step(1, 0.01f);
        std::string order;
        for (const auto& line : journal.lines)
            if (line.ends_with(".Update")) order += line.substr(0, line.find('.'));
        return order;
    };
    EXPECT_EQ(updates(), "abc");
    objects[2]->transform()->SetAsFirstSibling();
    EXPECT_EQ(updates(), "cab");
    // The roots are now c and a, with b below c. A parent is followed by its children before the
    // next root, hence c, b, a.
    objects[1]->transform()->SetParent(objects[2]->transform());
    EXPECT_EQ(updates(), "cba");
    objects[0]->transform()->SetParent(objects[1]->transform());
    objects[2]->transform()->SetAsLastSibling();  // the only root left: no change
    EXPECT_EQ(updates(), "cba");
    // b goes back to the end of the roots and takes its child a along, so the order is still c, b,
    // a until c moves behind them.
    objects[1]->transform()->SetParent(nullptr);
    EXPECT_EQ(updates(), "cba");
    objects[2]->transform()->SetAsLastSibling();
    EXPECT_EQ(updates(), "bac");
}

TEST_F(LifecycleTest, PerFrameCallbacksAreFoundWhereverTheTypeDefinesThem) {
    auto* go = GameObject::Create("a");
    passes::gCalls = 0;
    go->AddComponent<passes::FromBase>();
    go->AddComponent<passes::PrivateUpdate>();
    go->AddComponent<passes::StartOnly>();
    Step(3);
    // The two types with an Update add one call in each of the 3 frames, and StartOnly adds a
    // single call in all: 7.
    EXPECT_EQ(passes::gCalls, 2 * 3 + 1);
}

}  // namespace
