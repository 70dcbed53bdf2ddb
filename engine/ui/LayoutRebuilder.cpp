/*
 * Lays out a tree of interface objects in two passes, widths and then heights. Within a pass,
 * elements compute their sizes from the leaves up, then controllers apply sizes from the root
 * down. Rebuild does this once for a given root, while a LayoutRebuilder object keeps flat lists
 * of the tree and runs only when needed. Marks from changed transforms set flags on the rebuilders
 * above them, and Update turns those flags, or changed settings, into a new collection or a run.
 */
#include "engine/ui/LayoutRebuilder.h"

#include <algorithm>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/ui/ILayoutController.h"
#include "engine/ui/ILayoutElement.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"

namespace engine {

namespace {

// Every live rebuilder, so a mark finds the ones above the changed object.
std::vector<LayoutRebuilder*>& Rebuilders() {
    static std::vector<LayoutRebuilder*> all;
    return all;
}

// A depth and not a flag, so a rebuild nested in another does not switch change marks back on too
// early.
int rebuilding = 0;
// The rebuilder whose lists CachedComponents may hand out; null outside Run.
const LayoutRebuilder* running = nullptr;

// A component that is not a Behaviour has no enabled state, so it counts unless destroyed.
bool Live(const Component* c) {
    if (c->IsDestroyed()) return false;
    auto* b = dynamic_cast<const Behaviour*>(c);
    return !b || b->isActiveAndEnabled();
}

// Lists parents before their children; the callers' forward and backward walks depend on that
// order.
void Collect(GameObject* go, std::vector<GameObject*>& out) {
    if (!go || go->IsDestroyed() || !go->activeInHierarchy()) return;
    out.push_back(go);
    Transform* t = go->transform();
    for (int i = 0; i < t->childCount(); ++i) Collect(t->GetChild(i)->gameObject(), out);
}

template <class F>
void ForElements(GameObject* go, F&& f) {
    // Components may be added while we run (a label making its own transform); index loop.
    const auto& components = go->components();
    for (std::size_t i = 0; i < components.size(); ++i) {
        Component* c = components[i].get();
        if (!Live(c)) continue;
        if (auto* e = dynamic_cast<ILayoutElement*>(c)) f(*e);
    }
}

// Controllers that size their own object run before the others, so a group arranges its children
// within the size just set.
void RunControllers(GameObject* go, bool horizontal) {
    std::vector<ILayoutController*> self;
    std::vector<ILayoutController*> others;
    for (const auto& c : go->components()) {
        if (!Live(c.get())) continue;
        if (auto* controller = dynamic_cast<ILayoutController*>(c.get()))
            (controller->controlsSelf() ? self : others).push_back(controller);
    }
    for (auto* list : {&self, &others})
        for (auto* controller : *list) horizontal ? controller->SetLayoutHorizontal() : controller->SetLayoutVertical();
}

}  // namespace

void LayoutRebuilder::Rebuild(RectTransform* root) {
    if (!root || !root->gameObject()) return;
    std::vector<GameObject*> nodes;
    // The qualifier is needed because the member function Collect would hide this one.
    engine::Collect(root->gameObject(), nodes);
    ++rebuilding;
    // The horizontal pass finishes for the whole tree before the vertical one starts, so heights
    // that depend on widths, such as wrapped text, see final widths.
    for (int pass = 0; pass < 2; ++pass) {
        const bool horizontal = pass == 0;
        for (auto it = nodes.rbegin(); it != nodes.rend(); ++it) {
            ForElements(*it, [&](ILayoutElement& e) {
                horizontal ? e.CalculateLayoutInputHorizontal() : e.CalculateLayoutInputVertical();
            });
        }
        for (GameObject* go : nodes) RunControllers(go, horizontal);
    }
    --rebuilding;
}

void LayoutRebuilder::MarkLayoutDirty(const Transform* t) {
    // Sizes set by a rebuild are its own results, not changes to react to.
    if (rebuilding > 0) return;
    auto& all = Rebuilders();
    if (all.empty()) return;
    // Walks from the changed object to the top, marking every rebuilder whose root lies on the
    // way; nested roots are all marked.
    for (const Transform* p = t; p; p = p->parent())
        for (LayoutRebuilder* r : all)
            if (r->root_ == p) r->layoutDirty_ = true;
}

// Unlike MarkLayoutDirty, this also counts during a rebuild, because the cached lists would
// otherwise miss the change. The flag then waits for the next Update.
void LayoutRebuilder::MarkStructureDirty(const Transform* t) {
    auto& all = Rebuilders();
    if (all.empty()) return;
    for (const Transform* p = t; p; p = p->parent())
        for (LayoutRebuilder* r : all)
            if (r->root_ == p) r->structureDirty_ = true;
}

// Returns false outside a run or for an object not in the running tree, and leaves out untouched.
// The pointer leads into the rebuilder's own list, so it must not be kept past the next Collect.
bool LayoutRebuilder::CachedComponents(const GameObject* go, Components& out) {
    if (!running) return false;
    const auto it = running->nodeOf_.find(go);
    if (it == running->nodeOf_.end()) return false;
    const Node& node = running->nodes_[it->second];
    out.elements = running->elements_.data() + node.elementsBegin;
    out.elementCount = node.elementsEnd - node.elementsBegin;
    return true;
}

LayoutRebuilder::LayoutRebuilder(RectTransform* root) : root_(root) {
    // Any transform's structural change reaches the rebuilders above it, plain transforms too
    // (an object without a rectangle can still hold interface objects that a tree lays out).
    Transform::structureChanged = &LayoutRebuilder::MarkStructureDirty;
    Rebuilders().push_back(this);
}

LayoutRebuilder::~LayoutRebuilder() {
    auto& all = Rebuilders();
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
    // Otherwise CachedComponents would read from a destroyed rebuilder.
    if (running == this) running = nullptr;
}

// Appends one object's components as index ranges in the shared lists, then goes on to its
// children, so nodes_ holds parents before children. The ranges are complete before the recursion,
// which keeps each object's entries together.
void LayoutRebuilder::CollectNode(GameObject* go, bool parentHasGroup) {
    if (!go || go->IsDestroyed() || !go->activeInHierarchy()) return;
    Node node{go, static_cast<std::uint32_t>(elements_.size()), 0, static_cast<std::uint32_t>(controllers_.size()), 0};
    const auto& components = go->components();
    std::size_t firstOther = controllers_.size();
    bool hasGroup = false;
    for (const auto& owned : components) {
        Component* c = owned.get();
        if (!Live(c)) continue;
        if (auto* e = dynamic_cast<ILayoutElement*>(c)) elements_.push_back(e);
        if (auto* controller = dynamic_cast<ILayoutController*>(c)) {
            if (controller->controlsSelf()) {
                // Keeps self-sizing controllers in front of groups but in their own order:
                // components group G, then self-sizers F1 and F2, are stored as F1, F2, G.
                controllers_.insert(controllers_.begin() + static_cast<std::ptrdiff_t>(firstOther), controller);
                ++firstOther;
            } else {
                controllers_.push_back(controller);
                hasGroup = true;
            }
        }
    }
    node.elementsEnd = static_cast<std::uint32_t>(elements_.size());
    node.controllersEnd = static_cast<std::uint32_t>(controllers_.size());
    // Only sizes somebody reads matter: an object's own controllers read its elements, and a
    // group reads its children's.
    const bool read = parentHasGroup || node.controllersEnd > node.controllersBegin;
    if (read)
        for (std::uint32_t i = node.elementsBegin; i < node.elementsEnd; ++i) watchedElements_.push_back(elements_[i]);
    for (std::uint32_t i = node.controllersBegin; i < node.controllersEnd; ++i) watchedControllers_.push_back(controllers_[i]);
    nodeOf_[go] = static_cast<std::uint32_t>(nodes_.size());
    nodes_.push_back(node);
    Transform* t = go->transform();
    for (int i = 0; i < t->childCount(); ++i) CollectNode(t->GetChild(i)->gameObject(), hasGroup);
}

void LayoutRebuilder::Collect() {
    nodes_.clear();
    elements_.clear();
    controllers_.clear();
    nodeOf_.clear();
    watchedElements_.clear();
    watchedControllers_.clear();
    if (root_ && root_->gameObject()) CollectNode(root_->gameObject(), false);
    // Takes the settings as they are now, so only later changes count.
    SettingsChanged();
}

bool LayoutRebuilder::SettingsChanged() {
    // Every one is compared (and its record brought up to date), not only up to the first change.
    bool changed = false;
    for (ILayoutElement* e : watchedElements_) changed |= e->LayoutSettingsChanged();
    for (ILayoutController* c : watchedControllers_) changed |= c->LayoutSettingsChanged();
    return changed;
}

// Returns whether a layout ran. A structural change needs no comparison, as Collect has just
// recorded the settings. Each flag is cleared before the work it asks for, so a structural mark
// made during that work survives.
bool LayoutRebuilder::Update(bool compareSettings) {
    if (structureDirty_) {
        structureDirty_ = false;
        layoutDirty_ = true;
        Collect();
    } else if (compareSettings && SettingsChanged()) {
        layoutDirty_ = true;
    }
    if (!layoutDirty_) return false;
    layoutDirty_ = false;
    Run();
    return true;
}

void LayoutRebuilder::Run() {
    ++rebuilds_;
    ++rebuilding;
    // Restored afterwards, so a run started inside another gives the outer one its cached lists
    // back.
    const LayoutRebuilder* outer = running;
    running = this;
    for (int pass = 0; pass < 2; ++pass) {
        const bool horizontal = pass == 0;
        // The backward walk reaches children before their parents, so a group's totals build on
        // sizes already computed.
        for (auto it = nodes_.rbegin(); it != nodes_.rend(); ++it)
            for (std::uint32_t i = it->elementsBegin; i < it->elementsEnd; ++i)
                horizontal ? elements_[i]->CalculateLayoutInputHorizontal() : elements_[i]->CalculateLayoutInputVertical();
        for (const Node& node : nodes_)
            for (std::uint32_t i = node.controllersBegin; i < node.controllersEnd; ++i)
                horizontal ? controllers_[i]->SetLayoutHorizontal() : controllers_[i]->SetLayoutVertical();
    }
    running = outer;
    --rebuilding;
}

}  // namespace engine
