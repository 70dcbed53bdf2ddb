/*
 * Exercises the engine's object model: destroying, copying, finding and reordering game objects,
 * running events and task continuations, and replacing scenes. Tests build small hierarchies, make
 * a change and check it in the same call stack and, where timing matters, again after Step has run
 * a frame. Destruction is visible at once but the memory lasts until Step, so raw pointers remain
 * usable in between, while a Ref turns false straight away. Refused operations show as a logged
 * error or as a null or false result.
 */
#include <gtest/gtest.h>

#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Lifecycle.h"
#include "engine/core/Scene.h"
#include "engine/core/Task.h"
#include "engine/core/SceneManager.h"
#include "tests/engine/core/Recorder.h"
#include "tests/support/EngineFixture.h"

using namespace engine;

namespace {

// Carries the kinds of reference that copying has to tell apart: to its own object, to a component
// elsewhere in the copied tree, to something outside it, inside a list, and as the target of an
// event.
class Holder : public Cloneable<Holder> {
public:
    Ref<GameObject> self;
    Ref<Holder> sibling;
    Ref<Transform> outside;
    std::vector<Ref<Holder>> list;
    Event<int> changed;
    int received = 0;
    void Receive(int v) { received += v; }
};

class ObjectsTest : public testing_support::EngineTest {
protected:
    coretest::Journal journal;
};

TEST_F(ObjectsTest, DestroyTakesEffectAtOnceInTheSameCallStack) {
    auto* parent = GameObject::Create("parent");
    auto* a = GameObject::Create("a", parent->transform());
    auto* b = GameObject::Create("b", parent->transform());
    auto* c = GameObject::Create("c", parent->transform());
    auto* grandchild = GameObject::Create("g", b->transform());
    auto* holder = b->AddComponent<Holder>();
    // The references are taken before the destruction to show that those to the object, its
    // component and the object below it all go false together.
    Ref<GameObject> refB = b;
    Ref<Holder> refHolder = holder;
    Ref<GameObject> refGrandchild = grandchild;

    Destroy(b);
    EXPECT_EQ(parent->transform()->childCount(), 2);
    // With b gone, c moves from index 2 to 1 without waiting for a frame.
    EXPECT_EQ(parent->transform()->GetChild(1), c->transform());
    EXPECT_EQ(c->transform()->GetSiblingIndex(), 1);
    EXPECT_EQ(a->transform()->GetSiblingIndex(), 0);
    EXPECT_FALSE(refB);
    EXPECT_FALSE(refHolder);
    EXPECT_FALSE(refGrandchild);
    EXPECT_EQ(GameObject::Find("b"), nullptr);
    EXPECT_EQ(GameObject::Find("g"), nullptr);
    EXPECT_TRUE(parent->GetComponentsInChildren<Holder>(true).empty());
    Destroy(b);  // harmless
    Destroy(nullptr);
    Step();      // frees the subtree; AddressSanitizer checks nothing touches it
    EXPECT_EQ(parent->transform()->childCount(), 2);
}

TEST_F(ObjectsTest, DestroyingAComponentLeavesTheObject) {
    auto* go = GameObject::Create("a");
    auto* h = go->AddComponent<Holder>();
    Ref<Holder> ref = h;
    Destroy(h);
    EXPECT_FALSE(ref);
    EXPECT_EQ(go->GetComponent<Holder>(), nullptr);
    Step();
    EXPECT_EQ(go->components().size(), 1u);
    // A Transform cannot be destroyed on its own: the call logs an error and the object keeps it.
    Destroy(go->transform());
    EXPECT_NE(go->transform(), nullptr);
    EXPECT_TRUE(log().Contains(LogLevel::Error, "Transform"));
}

TEST_F(ObjectsTest, InstantiateRemapsReferencesIntoTheCopy) {
    auto* outsider = GameObject::Create("outsider");
    auto* original = GameObject::Create("original");
    original->transform()->SetLocalPosition({1, 2, 3});
    auto* childGo = GameObject::Create("child", original->transform());
    Holder* top;
    Holder* child;
    {
        BuildScope scope;
        top = original->AddComponent<Holder>();
        child = childGo->AddComponent<Holder>();
        top->self = original;
        top->sibling = child;
        top->outside = outsider->transform();
        top->list = {top, child};
        // A persistent listener is copied and its target remapped like a Ref, whereas the run-time
        // listener below stays with the original; its FAIL would fire if the copy had it.
        top->changed.AddPersistentListener(Ref<Holder>(child), &Holder::Receive);
        top->changed.AddListener([](int) { FAIL() << "run-time listeners are not copied"; });
    }
    auto* parent = GameObject::Create("parent");
    parent->transform()->SetLocalPosition({10, 0, 0});
    GameObject* copy = Instantiate(original, parent->transform());
    ASSERT_NE(copy, nullptr);
    auto* copyTop = copy->GetComponent<Holder>();
    auto* copyChild = copy->transform()->GetChild(0)->gameObject()->GetComponent<Holder>();
    EXPECT_EQ(copyTop->self.get(), copy);
    EXPECT_EQ(copyTop->sibling.get(), copyChild);
    EXPECT_EQ(copyTop->outside.get(), outsider->transform());
    ASSERT_EQ(copyTop->list.size(), 2u);
    EXPECT_EQ(copyTop->list[0].get(), copyTop);
    EXPECT_EQ(copyTop->list[1].get(), copyChild);
    EXPECT_EQ(copyTop->changed.ListenerCount(), 1u);
    // Invoking the copy's event must reach the copied child only: that one receives 5 and the
    // original child stays at 0.
    copyTop->changed.Invoke(5);
    EXPECT_EQ(copyChild->received, 5);
    EXPECT_EQ(child->received, 0);
    // The original keeps pointing at itself.
    EXPECT_EQ(top->sibling.get(), child);
    // The local position is copied unchanged, so under a parent at x = 10 the world x becomes 10 +
    // 1 = 11.
    EXPECT_EQ(copy->transform()->localPosition(), (Vector3{1, 2, 3}));
    EXPECT_EQ(copy->transform()->position(), (Vector3{11, 2, 3}));
    EXPECT_EQ(copy->name, "original");
}

TEST_F(ObjectsTest, InstantiateOfActiveCopyRunsAwakeAndOnEnableDuringTheCall) {
    auto* templates = GameObject::Create("templates");
    templates->SetActive(false);
    auto* tmpl = GameObject::Create("tmpl", templates->transform());
    // The parent is inactive, so Awake has not run when AddComponent returns and the journal can
    // still be set in time. The copy takes over the pointer and reports under the same name.
    tmpl->AddComponent<coretest::Recorder>()->journal = &journal;
    EXPECT_TRUE(journal.lines.empty());
    auto* live = GameObject::Create("live");
    // The template's own activeSelf is true and only its parent held it back, so under an active
    // parent the copy wakes before Instantiate returns.
    GameObject* copy = Instantiate(tmpl, live->transform());
    EXPECT_EQ(journal.lines, (std::vector<std::string>{"tmpl.Awake", "tmpl.OnEnable"}));
    EXPECT_TRUE(copy->activeInHierarchy());
    // A copy takes the template's own activeSelf.
    tmpl->SetActive(false);
    GameObject* hidden = Instantiate(tmpl, live->transform());
    EXPECT_FALSE(hidden->activeSelf());
    EXPECT_EQ(journal.lines.size(), 2u);
}

TEST_F(ObjectsTest, FindsFollowHierarchyOrder) {
    auto* a = GameObject::Create("a");
    auto* a1 = GameObject::Create("x", a->transform());
    auto* b = GameObject::Create("b");
    auto* b1 = GameObject::Create("x", b->transform());
    a1->AddComponent<Holder>();
    b1->AddComponent<Holder>();
    // This Holder is added last but must be found first, which shows that the order comes from the
    // hierarchy and not from creation.
    a->AddComponent<Holder>();
    b1->tag = "Player";
    auto* scene = SceneManager::ActiveScene();
    auto all = scene->FindObjectsOfType<Holder>();
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0]->gameObject(), a);
    EXPECT_EQ(all[1]->gameObject(), a1);
    EXPECT_EQ(all[2]->gameObject(), b1);
    EXPECT_EQ(GameObject::Find("x"), a1);
    EXPECT_EQ(GameObject::Find("b/x"), b1);
    EXPECT_EQ(GameObject::FindWithTag("Player"), b1);
    a->SetActive(false);
    EXPECT_EQ(GameObject::Find("x"), b1);
    // Now a and its child are inactive, so only the Holder on b1 counts by default; passing true
    // includes the other two again.
    EXPECT_EQ(scene->FindObjectsOfType<Holder>().size(), 1u);
    EXPECT_EQ(scene->FindObjectsOfType<Holder>(true).size(), 3u);
    EXPECT_EQ(b1->transform()->root(), b->transform());
    EXPECT_EQ(b1->Path(), "b/x");
}

TEST_F(ObjectsTest, SiblingIndexAndReparenting) {
    auto* parent = GameObject::Create("p");
    std::vector<GameObject*> kids;
    for (const char* n : {"0", "1", "2", "3"}) kids.push_back(GameObject::Create(n, parent->transform()));
    // Starting from 0123, moving 3 to the front gives 3012, and moving 0 to the end gives 3120.
    // Index 2 is the final position of 1 once it has been taken out, so 320 becomes 3210.
    kids[3]->transform()->SetAsFirstSibling();
    kids[0]->transform()->SetAsLastSibling();
    kids[1]->transform()->SetSiblingIndex(2);
    std::string order;
    for (int i = 0; i < parent->transform()->childCount(); ++i) order += parent->transform()->GetChild(i)->gameObject()->name;
    EXPECT_EQ(order, "3210");

    auto* other = GameObject::Create("other");
    other->SetActive(false);
    kids[2]->transform()->SetParent(other->transform());
    EXPECT_EQ(parent->transform()->childCount(), 3);
    EXPECT_FALSE(kids[2]->activeInHierarchy());
    // A null parent makes it a root, and it is active again because only its parent was inactive,
    // not the object itself.
    kids[2]->transform()->SetParent(nullptr);
    EXPECT_TRUE(kids[2]->activeInHierarchy());
    parent->transform()->SetParent(kids[1]->transform());  // own descendant: refused
    EXPECT_TRUE(log().Contains(LogLevel::Error, "descendant"));
}

namespace {
// Moves another object under its own object from its OnDestroy, while that object is torn down.
class AdoptsOnDestroy : public Cloneable<AdoptsOnDestroy> {
public:
    GameObject* orphan = nullptr;
    void OnDestroy() override { orphan->transform()->SetParent(transform()); }
};
}  // namespace

TEST_F(ObjectsTest, ReparentingOntoADestroyedParentIsRefusedAndTheObjectStays) {
    struct Case {
        const char* what;
        bool fromOnDestroy;
    };
    // Both rounds try to put the orphan under a dead parent: the first after Destroy has returned,
    // the second from a callback while Destroy is still running.
    for (const Case& c : {Case{"already destroyed", false}, Case{"being destroyed", true}}) {
        log().Clear();
        auto* parent = GameObject::Create("parent");
        auto* orphan = GameObject::Create("orphan");
        auto* recorder = orphan->AddComponent<coretest::Recorder>();
        recorder->journal = &journal;
        if (c.fromOnDestroy) parent->AddComponent<AdoptsOnDestroy>()->orphan = orphan;
        Destroy(parent);
        // The parent pointer can still be used here because its memory is kept until the next
        // Step.
        if (!c.fromOnDestroy) orphan->transform()->SetParent(parent->transform());
        EXPECT_TRUE(log().Contains(LogLevel::Error, "destroyed")) << c.what;
        EXPECT_EQ(orphan->transform()->parent(), nullptr) << c.what;
        Ref<GameObject> stays = orphan;
        // The parent's memory goes in this step, and an orphan wrongly attached to it would not be
        // left alive.
        Step();
        EXPECT_TRUE(stays) << c.what;
        EXPECT_EQ(GameObject::Find("orphan"), orphan) << c.what;
        EXPECT_EQ(journal.Count("orphan.OnDestroy"), 0) << c.what;
        Destroy(orphan);
        EXPECT_EQ(journal.Count("orphan.OnDestroy"), 1) << c.what;
        // Both rounds use the name orphan, so the count has to start from zero again.
        journal.Clear();
    }

    log().Clear();
    auto* gone = GameObject::Create("gone");
    Destroy(gone);
    EXPECT_EQ(GameObject::Create("child", gone->transform()), nullptr);
    EXPECT_TRUE(log().Contains(LogLevel::Error, "destroyed"));
    EXPECT_EQ(Instantiate(GameObject::Create("source"), gone->transform()), nullptr);
}

TEST_F(ObjectsTest, ThrowingListenerOrContinuationIsLoggedAndTheOthersStillRun) {
    Event<> e;
    int after = 0;
    e.AddListener([] { throw std::runtime_error("listener failure"); });
    e.AddListener([&] { ++after; });
    e.Invoke();
    EXPECT_EQ(after, 1);
    EXPECT_TRUE(log().Contains(LogLevel::Error, "listener failure"));

    TaskSource<int> source;
    Task<int> task = source.GetTask();
    task.Then([](const engine::Result<int>&) { throw std::runtime_error("continuation failure"); });
    // Adds 10 to the 1 left by the event above, so the final 11 shows that this continuation ran
    // once despite the one that throws.
    task.Then([&](const engine::Result<int>& r) { after += *r; });
    source.SetResult(10);
    Step();
    EXPECT_EQ(after, 11);
    EXPECT_TRUE(log().Contains(LogLevel::Error, "continuation failure"));
}

TEST_F(ObjectsTest, EventOrderPersistenceAndChangesDuringInvoke) {
    Event<> e;
    std::vector<int> calls;
    auto* go = GameObject::Create("a");
    auto* h = go->AddComponent<Holder>();
    Event<int> withTarget;
    withTarget.AddPersistentListener(Ref<Holder>(h), &Holder::Receive);
    // Declared ahead because the listener captures it by reference and needs its own id, which is
    // known only after AddListener returns.
    int selfId = 0;
    e.AddListener([&] { calls.push_back(1); });
    selfId = e.AddListener([&] {
        calls.push_back(2);
        // The listener removes itself while it runs and then still uses its captures, so the event
        // has to keep the running function alive until it returns.
        e.RemoveListener(selfId);
        e.AddListener([&] { calls.push_back(9); });
    });
    e.AddListener([&] { calls.push_back(3); });
    e.Invoke();
    // A listener added during a call waits for the next one, so 9 is missing here; the second call
    // has it, but no longer the removed 2.
    EXPECT_EQ(calls, (std::vector<int>{1, 2, 3}));
    calls.clear();
    e.Invoke();
    EXPECT_EQ(calls, (std::vector<int>{1, 3, 9}));

    int second = 0;
    int removerId = 0;
    Event<> removes;
    removerId = removes.AddListener([&] { removes.RemoveAllListeners(); });
    removes.AddListener([&] { ++second; });
    removes.Invoke();
    EXPECT_EQ(second, 0) << "a listener removed during the call does not run";
    (void)removerId;

    withTarget.AddListener([&](int) { calls.push_back(7); });
    // Only the run-time listener is dropped; the persistent one stays and still receives the 4.
    withTarget.RemoveAllListeners();
    withTarget.Invoke(4);
    EXPECT_EQ(h->received, 4);
    Destroy(go);
    withTarget.Invoke(4);  // a destroyed target is skipped
}

class SceneProbe : public Cloneable<SceneProbe> {
public:
    // Static, so the test can read it without reaching the component. The start value -1 means
    // Awake never ran, which differs from 0, the value Awake would see if it ran before the
    // builder set 42.
    static inline int awakeSeenValue = -1;
    int value = 0;
    void Awake() override { awakeSeenValue = value; }
};

TEST_F(ObjectsTest, SceneLoadReplacesTheSceneAtTheEndOfTheFrame) {
    auto& scenes = app().scenes();
    scenes.Register(0, "start", [](Scene&) { GameObject::Create("first"); });
    scenes.Register(1, "game", [](Scene&) {
        auto* go = GameObject::Create("second");
        go->AddComponent<SceneProbe>()->value = 42;  // set before Awake: the build is deferred
    });
    ASSERT_TRUE(scenes.LoadSceneImmediate(0));
    Ref<GameObject> first = GameObject::Find("first");
    ASSERT_TRUE(first);
    EXPECT_TRUE(scenes.LoadScene(1));
    EXPECT_TRUE(first) << "the load waits for the end of the frame";
    Step();
    EXPECT_FALSE(first);
    EXPECT_NE(GameObject::Find("second"), nullptr);
    EXPECT_EQ(SceneProbe::awakeSeenValue, 42);
    EXPECT_EQ(SceneManager::ActiveScene()->buildIndex(), 1);
    // No scene is registered under 7, so the load is refused with false.
    EXPECT_FALSE(scenes.LoadScene(7));
}

}  // namespace
