#pragma once
// Brings components in line with their object's state: Awake once when the object is first
// active in the hierarchy, OnEnable/OnDisable on every change of "active and enabled". While a
// BuildScope is open nothing is called; closing the outermost one awakens the active scene in
// hierarchy order, so a scene built in code sees all its fields set before any callback runs.
namespace engine {

class Component;
class GameObject;

class Lifecycle {
public:
    static void Sync(Component& component);
    // Recomputes activeInHierarchy below (and including) the object, then syncs every component.
    static void Refresh(GameObject& root);
    static bool Deferred();

private:
    friend class BuildScope;
    static void RecomputeFlags(GameObject& object, bool parentActive);
    static int buildDepth_;
};

class BuildScope {
public:
    BuildScope();
    ~BuildScope();
    BuildScope(const BuildScope&) = delete;
    BuildScope& operator=(const BuildScope&) = delete;
};

}  // namespace engine
