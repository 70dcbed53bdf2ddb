// Engine probes for game code that pulls the ground from under its caller: a scene replaced from
// inside a callback whose caller still walks the old scene, children detached from an object
// that is being destroyed. Each must end (no endless loop) and touch no freed memory (the
// sanitizer build checks that).
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "tests/support/EngineFixture.h"

using namespace engine;

namespace {

// Runs the hook set for the callback named.
class Probe : public Cloneable<Probe> {
public:
    std::function<void(Probe&)> onAwake, onEnable, onDisable, onDestroy;
    void Awake() override { Run(onAwake); }
    void OnEnable() override { Run(onEnable); }
    void OnDisable() override { Run(onDisable); }
    void OnDestroy() override { Run(onDestroy); }

private:
    void Run(const std::function<void(Probe&)>& hook) {
        if (hook) hook(*this);
    }
};

class HostileCallbacksTest : public testing_support::EngineTest {
protected:
    std::string ActiveName() { return app().scenes().GetActiveScene() ? app().scenes().GetActiveScene()->name() : ""; }
};

TEST_F(HostileCallbacksTest, ASceneLoadedAtOnceFromInsideACallbackIsLoadedAtTheEndOfTheFrame) {
    auto& scenes = app().scenes();
    const auto loadOther = [](Probe&) { SceneManager::Instance().LoadSceneImmediate(9); };
    scenes.Register(9, "other", [](Scene&) { GameObject::Create("in other"); });
    GameObject* parent = nullptr;  // set by the builder (an inactive object is not found by name)
    struct Case {
        const char* name;
        SceneManager::Builder build;
        std::function<void()> act;  // after the scene is built
    };
    const Case cases[] = {
        {"Awake during the scene build",
         [&](Scene&) {
             auto* a = GameObject::Create("a")->AddComponent<Probe>();
             a->onAwake = loadOther;
             GameObject::Create("b", a->transform())->AddComponent<Probe>();
         },
         [] {}},
        {"OnEnable during SetActive",
         [&](Scene&) {
             parent = GameObject::Create("parent");
             parent->SetActive(false);
             GameObject::Create("first", parent->transform())->AddComponent<Probe>()->onEnable = loadOther;
             GameObject::Create("second", parent->transform())->AddComponent<Probe>();
         },
         [&] { parent->SetActive(true); }},
        {"OnDisable during SetActive",
         [&](Scene&) {
             parent = GameObject::Create("parent");
             GameObject::Create("first", parent->transform())->AddComponent<Probe>()->onDisable = loadOther;
             GameObject::Create("second", parent->transform())->AddComponent<Probe>();
         },
         [&] { parent->SetActive(false); }},
    };
    int index = 0;
    for (const Case& c : cases) {
        scenes.Register(index, c.name, c.build);
        ASSERT_TRUE(scenes.LoadSceneImmediate(index)) << c.name;
        c.act();
        EXPECT_EQ(ActiveName(), c.name) << "replaced under its caller";
        EXPECT_TRUE(scenes.HasPendingLoad()) << c.name;
        Step();
        EXPECT_EQ(ActiveName(), "other") << c.name;
        EXPECT_NE(GameObject::Find("in other"), nullptr) << c.name;
        ++index;
    }
    // Outside game code the load is as immediate as ever.
    ASSERT_TRUE(scenes.LoadSceneImmediate(0));
    EXPECT_EQ(ActiveName(), cases[0].name);
    Step();
}

TEST_F(HostileCallbacksTest, DetachChildrenDuringItsObjectsDestructionEnds) {
    struct Case {
        const char* name;
        bool fromDisable;
    };
    for (const Case c : {Case{"from OnDestroy", false}, Case{"from OnDisable", true}}) {
        auto* parent = GameObject::Create("parent");
        auto* probe = parent->AddComponent<Probe>();
        GameObject::Create("child 1", parent->transform());
        GameObject::Create("child 2", parent->transform());
        const auto detach = [](Probe& p) { p.transform()->DetachChildren(); };
        (c.fromDisable ? probe->onDisable : probe->onDestroy) = detach;
        Destroy(parent);
        EXPECT_EQ(GameObject::Find("parent"), nullptr) << c.name;
        Step(2);
        // Whatever was saved from the parent is a live root; nothing points into freed memory.
        for (const char* name : {"child 1", "child 2"}) {
            if (GameObject* child = GameObject::Find(name)) {
                EXPECT_EQ(child->transform()->parent(), nullptr) << c.name;
            }
        }
    }
    // On a live object it detaches every child, as before.
    auto* parent = GameObject::Create("live");
    GameObject::Create("c1", parent->transform());
    GameObject::Create("c2", parent->transform());
    parent->transform()->DetachChildren();
    EXPECT_EQ(parent->transform()->childCount(), 0);
    EXPECT_EQ(GameObject::Find("c1")->transform()->parent(), nullptr);
}

}  // namespace
