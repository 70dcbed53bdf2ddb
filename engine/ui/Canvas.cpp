/*
 * Keeps a static list of enabled canvases, fits root overlays to the screen, runs layout and turns
 * object trees into draw lists. Drawing starts from the sorted root canvases, brings the layout up
 * to date and then walks the tree, handing each visible graphic a context with the alpha, clip
 * rectangle and matrix gathered on the way down. A nested canvas is not sorted on its own: it is
 * drawn where the walk meets it, and it takes its scale and camera from its root.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/RectTransform.h"

namespace engine {

namespace {

std::vector<Ref<Canvas>>& LiveCanvases() {
    static std::vector<Ref<Canvas>> canvases;
    return canvases;
}

Rect Intersect(const Rect& a, const Rect& b) {
    float x0 = std::max(a.xMin(), b.xMin());
    float y0 = std::max(a.yMin(), b.yMin());
    // The outer max keeps the far edge from falling before the near one, so rectangles that miss
    // each other give an empty result. Spans 0 to 10 and 20 to 30 give x0 = 20 and x1 = max(20,
    // 10) = 20, a width of zero.
    float x1 = std::max(x0, std::min(a.xMax(), b.xMax()));
    float y1 = std::max(y0, std::min(a.yMax(), b.yMax()));
    return Rect::MinMaxRect(x0, y0, x1, y1);
}

// The context is passed by value, so what a group or mask changes reaches this object's graphics
// and its children but not its siblings. Graphics come before children, which puts children on
// top.
void Walk(const GameObject& go, UIDrawContext context) {
    if (go.IsDestroyed() || !go.activeInHierarchy()) return;
    for (auto* group : go.GetComponents<CanvasGroup>()) {
        if (!group->enabled()) continue;
        context.alpha = group->ignoreParentGroups ? group->alpha : context.alpha * group->alpha;
    }
    for (auto* mask : go.GetComponents<RectMask2D>()) {
        if (!mask->enabled()) continue;
        Rect r = mask->ScreenRect(context.camera);
        // The first mask on the way down has nothing to intersect with, so its rectangle is taken
        // whole.
        context.clipRect = context.clipped ? Intersect(context.clipRect, r) : r;
        context.clipped = true;
    }
    context.localToWorld = go.transform()->localToWorldMatrix();
    context.owner = &go;
    for (auto* graphic : go.GetComponents<Graphic>()) {
        if (graphic->isActiveAndEnabled()) graphic->Populate(context);
    }
    Transform* t = go.transform();
    for (int i = 0; i < t->childCount(); ++i) Walk(*t->GetChild(i)->gameObject(), context);
}

}  // namespace

std::vector<Canvas*> Canvas::allCanvases() {
    auto& live = LiveCanvases();
    std::erase_if(live, [](const Ref<Canvas>& c) { return c.get() == nullptr; });
    std::vector<Canvas*> out;
    for (auto& c : live) out.push_back(c.get());
    return out;
}

std::vector<Canvas*> Canvas::RootCanvasesInDrawOrder() {
    std::vector<Canvas*> roots;
    for (Canvas* c : allCanvases())
        if (c->isRootCanvas() && c->isActiveAndEnabled()) roots.push_back(c);
    std::stable_sort(roots.begin(), roots.end(), [](const Canvas* a, const Canvas* b) {
        bool aOverlay = a->renderMode == RenderMode::ScreenSpaceOverlay;
        bool bOverlay = b->renderMode == RenderMode::ScreenSpaceOverlay;
        // World-space canvases sort first and so draw beneath the overlays, whatever their
        // sortingOrder.
        if (aOverlay != bOverlay) return !aOverlay;
        return a->sortingOrder < b->sortingOrder;
    });
    return roots;
}

void Canvas::UpdateAll() {
    for (Canvas* c : RootCanvasesInDrawOrder()) c->UpdateCanvas();
}

void Canvas::BuildAllDrawLists(UIDrawList& out) {
    for (Canvas* c : RootCanvasesInDrawOrder()) c->BuildDrawList(out);
}

void Canvas::Awake() { EnsureRectTransform(gameObject()); }

void Canvas::OnEnable() {
    // Made before the canvas is fitted below, because UpdateCanvas lays out through the rebuilder
    // when there is one.
    if (!layout_.rebuilder) layout_.rebuilder = std::make_unique<LayoutRebuilder>(EnsureRectTransform(gameObject()));
    auto& live = LiveCanvases();
    for (auto& c : live)
        if (c.get() == this) return;
    live.emplace_back(this);
    // Fitted at once, so rectangles made right after the canvas already see the screen.
    if (isRootCanvas()) UpdateCanvas();
}

void Canvas::OnDisable() {
    layout_.rebuilder.reset();
    std::erase_if(LiveCanvases(), [this](const Ref<Canvas>& c) { return c.get() == this || c.get() == nullptr; });
}

void Canvas::LateUpdate() {
    if (isRootCanvas()) UpdateCanvas();
}

RectTransform* Canvas::rectTransform() const {
    return gameObject() ? dynamic_cast<RectTransform*>(gameObject()->transform()) : nullptr;
}

bool Canvas::isRootCanvas() const {
    Transform* p = transform() ? transform()->parent() : nullptr;
    for (; p; p = p->parent()) {
        // Only the enabled flag of a canvas above counts here, not whether its object is active.
        // Disabling an outer canvas therefore turns the nearest ones below it into roots.
        for (auto* c : p->gameObject()->GetComponents<Canvas>())
            if (c->enabled()) return false;
    }
    return true;
}

Canvas* Canvas::rootCanvas() {
    Canvas* root = this;
    for (Transform* p = transform() ? transform()->parent() : nullptr; p; p = p->parent()) {
        // No early exit: each enabled canvas further up replaces the last, so the topmost one
        // wins.
        for (auto* c : p->gameObject()->GetComponents<Canvas>())
            if (c->enabled()) root = c;
    }
    return root;
}

float Canvas::scaleFactor() const {
    if (!isRootCanvas()) return const_cast<Canvas*>(this)->rootCanvas()->scaleFactor();
    if (renderMode == RenderMode::WorldSpace) return 1.0f;
    if (referenceResolution.x <= 0.0f || referenceResolution.y <= 0.0f) return 1.0f;
    // Blending logarithms treats doubling and halving alike. With a 1080 x 1920 reference, a 2160
    // x 1920 screen and a match of 0.5, the logs are 1 and 0, the blend is 0.5 and the scale is
    // about 1.41, where a plain average of the ratios would give 1.5.
    const float logWidth = std::log2(static_cast<float>(Screen::width()) / referenceResolution.x);
    const float logHeight = std::log2(static_cast<float>(Screen::height()) / referenceResolution.y);
    const float match = Mathf::Clamp01(matchWidthOrHeight);
    return std::exp2(logWidth + (logHeight - logWidth) * match);
}

const Camera* Canvas::eventCamera() const {
    const Canvas* root = const_cast<Canvas*>(this)->rootCanvas();
    if (root->renderMode == RenderMode::ScreenSpaceOverlay) return nullptr;
    if (Camera* c = root->worldCamera.get()) return c;
    return Camera::main();
}

RectTransform* Canvas::FitToScreen() {
    RectTransform* rt = EnsureRectTransform(gameObject());
    if (!rt) return nullptr;
    if (isRootCanvas() && renderMode == RenderMode::ScreenSpaceOverlay) {
        // The overlay's world space is the screen in pixels: the canvas sits centred on the
        // screen, scaled so that its layout units match the reference resolution.
        const float scale = scaleFactor();
        const Vector2 screen(static_cast<float>(Screen::width()), static_cast<float>(Screen::height()));
        // Each setter runs only when its value differs, so that a canvas already in place is not
        // changed, and its layout not marked, on every call.
        if (rt->anchorMin() != Vector2::zero || rt->anchorMax() != Vector2::zero) rt->SetAnchors(Vector2::zero, Vector2::zero);
        if (rt->pivot() != Vector2(0.5f, 0.5f)) rt->SetPivot(Vector2(0.5f, 0.5f));
        if (rt->localRotation() != Quaternion::identity) rt->SetLocalRotation(Quaternion::identity);
        if (rt->localScale() != Vector3(scale, scale, 1.0f)) rt->SetLocalScale(Vector3(scale, scale, 1.0f));
        // Size in layout units: a 540 x 1200 screen at scale 0.5 gives 1080 x 2400, which the
        // local scale brings back to 540 x 1200 pixels.
        const Vector2 size = screen / scale;
        if (rt->sizeDelta() != size) rt->SetSizeDelta(size);
        if (rt->anchoredPosition() != screen * 0.5f) rt->SetAnchoredPosition(screen * 0.5f);
    }
    return rt;
}

void Canvas::UpdateCanvas() {
    RectTransform* rt = FitToScreen();
    if (!rt) return;
    if (layout_.rebuilder) layout_.rebuilder->Update(true);
    else LayoutRebuilder::Rebuild(rt);
}

void Canvas::LayoutIfDirty() {
    RectTransform* rt = FitToScreen();
    if (!rt) return;
    // A canvas that is not enabled has no rebuilder to remember what is dirty, so its tree is
    // rebuilt on each call.
    if (layout_.rebuilder) layout_.rebuilder->Update(false);
    else LayoutRebuilder::Rebuild(rt);
}

void Canvas::BuildDrawList(UIDrawList& out) {
    if (!gameObject() || !gameObject()->activeInHierarchy()) return;
    LayoutIfDirty();
    UIDrawContext context;
    context.list = &out;
    context.camera = eventCamera();
    // Groups above the canvas still count.
    if (Transform* p = transform()->parent()) context.alpha = CanvasGroup::AlphaAt(p->gameObject());
    Walk(*gameObject(), context);
}

UIDrawList Canvas::BuildDrawList() {
    UIDrawList list;
    BuildDrawList(list);
    return list;
}

}  // namespace engine
