/*
 * Reduces the sizes that the layout components of one object report to a single number per axis,
 * and tells whether the object stays out of its group. Each query first asks the rebuilder for the
 * element list it holds during a rebuild, and otherwise walks the object's own components, leaving
 * out disabled ones. Nothing is stored here, so every call works out its answer afresh.
 */
#include "engine/ui/LayoutUtility.h"

#include <algorithm>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/ui/ILayoutElement.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/LayoutRebuilder.h"

namespace engine {

namespace {

// A component that is not a Behaviour has no enabled state to test, so it counts as live.
bool Live(const Component* c) {
    auto* b = dynamic_cast<const Behaviour*>(c);
    return !b || b->isActiveAndEnabled();
}

// The value of the highest-priority element that has one; among equals, the largest. During a
// rebuild the rebuilder knows each object's elements; other callers look through the components.
template <class Get>
float Property(const RectTransform* rect, Get&& get, float fallback) {
    if (!rect || !rect->gameObject()) return fallback;
    float best = fallback;
    int bestPriority = -1000000;
    auto consider = [&](const ILayoutElement* element) {
        float value = get(*element);
        // A negative value means the element gives no size. It is dropped before its priority is
        // read, so -1 at priority 2 beside 80 and 120 at priority 1 gives 120.
        if (value < 0.0f) return;
        int priority = element->layoutPriority();
        if (priority > bestPriority) {
            best = value;
            bestPriority = priority;
        } else if (priority == bestPriority && value > best) {
            best = value;
        }
    };
    LayoutRebuilder::Components cached{};
    if (LayoutRebuilder::CachedComponents(rect->gameObject(), cached)) {
        for (std::size_t i = 0; i < cached.elementCount; ++i) consider(cached.elements[i]);
        return best;
    }
    for (const auto& c : rect->gameObject()->components()) {
        if (c->IsDestroyed() || !Live(c.get())) continue;
        auto* element = dynamic_cast<const ILayoutElement*>(c.get());
        if (!element) continue;
        float value = get(*element);
        if (value < 0.0f) continue;
        int priority = element->layoutPriority();
        if (priority > bestPriority) {
            best = value;
            bestPriority = priority;
        } else if (priority == bestPriority && value > best) {
            best = value;
        }
    }
    return best;
}

}  // namespace

float LayoutUtility::GetMinSize(const RectTransform* rect, int axis) {
    return axis == 0 ? Property(rect, [](const ILayoutElement& e) { return e.minWidth(); }, 0.0f)
                     : Property(rect, [](const ILayoutElement& e) { return e.minHeight(); }, 0.0f);
}

float LayoutUtility::GetPreferredSize(const RectTransform* rect, int axis) {
    float preferred = axis == 0 ? Property(rect, [](const ILayoutElement& e) { return e.preferredWidth(); }, 0.0f)
                                : Property(rect, [](const ILayoutElement& e) { return e.preferredHeight(); }, 0.0f);
    // The two sizes may come from different components, so the minimum is applied after each was
    // chosen: minimum 50 and preferred 30 give 50.
    return std::max(GetMinSize(rect, axis), preferred);
}

float LayoutUtility::GetFlexibleSize(const RectTransform* rect, int axis) {
    return axis == 0 ? Property(rect, [](const ILayoutElement& e) { return e.flexibleWidth(); }, 0.0f)
                     : Property(rect, [](const ILayoutElement& e) { return e.flexibleHeight(); }, 0.0f);
}

bool LayoutUtility::IgnoresLayout(const RectTransform* rect) {
    // A null rectangle counts as ignored, whereas the size queries answer 0 for it.
    if (!rect || !rect->gameObject()) return true;
    LayoutRebuilder::Components cached{};
    if (LayoutRebuilder::CachedComponents(rect->gameObject(), cached)) {
        for (std::size_t i = 0; i < cached.elementCount; ++i)
            if (cached.elements[i]->ignoresLayout()) return true;
        return false;
    }
    for (auto* e : rect->gameObject()->GetComponents<LayoutElement>())
        if (e->isActiveAndEnabled() && e->ignoreLayout) return true;
    return false;
}

}  // namespace engine
