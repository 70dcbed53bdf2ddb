/*
 * Flattens the active objects under a root into one list, then walks it twice, once per axis. Each
 * pass reads the list backwards so that elements compute their sizes, then forwards so that
 * controllers apply them. Heights come second because their calculation can then read the widths
 * already set.
 */
#include "engine/ui/LayoutRebuilder.h"

#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/ui/ILayoutController.h"
#include "engine/ui/ILayoutElement.h"
#include "engine/ui/RectTransform.h"

namespace engine {

namespace {

// A component that is not a Behaviour has no enabled state here, so only destruction excludes it.
bool Live(const Component* c) {
    if (c->IsDestroyed()) return false;
    auto* b = dynamic_cast<const Behaviour*>(c);
    return !b || b->isActiveAndEnabled();
}

// Adds a parent before its descendants, an order both walks in Rebuild rely on. An inactive object
// drops its whole subtree.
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

// Controllers that size their own object run before the others, which then work with its settled
// size. Both lists are filled before a controller is called, so the loop over the components is
// finished by then.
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
    Collect(root->gameObject(), nodes);
    for (int pass = 0; pass < 2; ++pass) {
        const bool horizontal = pass == 0;
        for (auto it = nodes.rbegin(); it != nodes.rend(); ++it) {
            ForElements(*it, [&](ILayoutElement& e) {
                horizontal ? e.CalculateLayoutInputHorizontal() : e.CalculateLayoutInputVertical();
            });
        }
        for (GameObject* go : nodes) RunControllers(go, horizontal);
    }
}

}  // namespace engine
