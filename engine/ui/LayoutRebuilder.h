#pragma once
// Settles the layout of an interface tree: sizes are gathered bottom-up and set top-down, first
// for widths, then for heights, so that an element's height may depend on the width it was given.
//
// A canvas keeps one rebuilder for its tree, and the tree is laid out only when something in it
// changed: a rectangle's size, a component joining or leaving (added, destroyed, enabled,
// disabled, its object activated or deactivated), children added, removed or reordered (all of
// which mark the rebuilder), or a layout setting, a label's text or an image's sprite (plain
// fields, which the rebuilder compares once per frame on the objects whose sizes the layout
// reads). Between changes the rebuilder keeps the list of objects taking part and the layout
// components each holds, so a rebuild walks no component lists and casts nothing.
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace engine {

class GameObject;
class ILayoutController;
class ILayoutElement;
class RectTransform;
class Transform;

class LayoutRebuilder {
public:
    // Lays out the whole tree below root now, whatever changed, keeping nothing.
    static void Rebuild(RectTransform* root);

    // Something below t changed its size (marks the rebuilders above it); sizes that a rebuild
    // itself sets do not count.
    static void MarkLayoutDirty(const Transform* t);
    // The objects or components taking part below t changed: the rebuilders above it collect
    // their trees again.
    static void MarkStructureDirty(const Transform* t);

    // The layout components of one object taking part in the rebuild running now, or null when
    // none runs or the object is not part of it (lookups during a rebuild use this instead of
    // the object's component list).
    struct Components {
        const ILayoutElement* const* elements;
        std::size_t elementCount;
    };
    static bool CachedComponents(const GameObject* go, Components& out);

    explicit LayoutRebuilder(RectTransform* root);
    ~LayoutRebuilder();
    LayoutRebuilder(const LayoutRebuilder&) = delete;
    LayoutRebuilder& operator=(const LayoutRebuilder&) = delete;

    // Lays the tree out if anything marked it; with compareSettings, first compares the plain
    // layout settings (once a frame is enough). True when it rebuilt.
    bool Update(bool compareSettings);
    bool dirty() const { return structureDirty_ || layoutDirty_; }
    // How many times this tree was laid out (for tests and benchmarks).
    std::uint64_t rebuildCount() const { return rebuilds_; }

private:
    struct Node {
        GameObject* go;
        std::uint32_t elementsBegin, elementsEnd;
        std::uint32_t controllersBegin, controllersEnd;
    };
    void Collect();
    void CollectNode(GameObject* go, bool parentHasGroup);
    bool SettingsChanged();
    void Run();

    RectTransform* root_;
    bool structureDirty_ = true;
    bool layoutDirty_ = true;
    std::uint64_t rebuilds_ = 0;
    std::vector<Node> nodes_;
    std::vector<ILayoutElement*> elements_;
    // Self controllers of a node first, then the others, as the passes run them.
    std::vector<ILayoutController*> controllers_;
    std::unordered_map<const GameObject*, std::uint32_t> nodeOf_;
    // The elements and controllers whose settings the layout reads.
    std::vector<ILayoutElement*> watchedElements_;
    std::vector<ILayoutController*> watchedControllers_;
};

}  // namespace engine
