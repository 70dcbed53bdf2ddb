#pragma once
// The root of an interface tree. In screen space it covers the screen and scales the layout
// authored at the reference resolution (1080 x 1920) to the actual screen, matching the width,
// the height or a blend of both; in world space it is a rectangle in the scene seen through a
// camera. Once a frame (LateUpdate) it lays its tree out again if something in it changed, and it
// can build the draw list of everything below it. It owns its tree's layout rebuilder.
#include <memory>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector2.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/UIDrawList.h"

namespace engine {

class Camera;
class RectTransform;

enum class RenderMode { ScreenSpaceOverlay, WorldSpace };

class Canvas : public Cloneable<Canvas> {
public:
    RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
    // The camera that sees a world-space canvas; Camera::main() when unset.
    Ref<Camera> worldCamera;
    Vector2 referenceResolution{1080.0f, 1920.0f};
    // 0 scales by the width ratio, 1 by the height ratio, between blends them logarithmically.
    float matchWidthOrHeight = 0.0f;
    // Root canvases draw and receive events in increasing order; equal orders keep enable order.
    int sortingOrder = 0;

    // Layout units to screen pixels (1 for world-space canvases).
    float scaleFactor() const;
    bool isRootCanvas() const;
    Canvas* rootCanvas();
    // Null for overlay canvases, whose world space is the screen.
    const Camera* eventCamera() const;
    RectTransform* rectTransform() const;

    // Fits a root screen-space canvas to the screen and lays its tree out if anything in it
    // changed (settings compared too).
    void UpdateCanvas();
    // Lays the tree out only if something marked it since (a resized screen included); otherwise
    // reads it as it is. Raycasts and draw lists go through this, so they never lay a settled
    // tree out again.
    void LayoutIfDirty();
    // How many times this canvas laid its tree out (tests, benchmarks).
    std::uint64_t layoutCount() const { return layout_.rebuilder ? layout_.rebuilder->rebuildCount() : 0; }
    // Everything below this canvas, in drawing order, as last laid out.
    void BuildDrawList(UIDrawList& out);
    UIDrawList BuildDrawList();

    // Live canvases in the order they went live.
    static std::vector<Canvas*> allCanvases();
    // Live root canvases in drawing order: world space first, then overlays by sorting order.
    static std::vector<Canvas*> RootCanvasesInDrawOrder();
    static void UpdateAll();
    // The draw lists of all root canvases, in drawing order.
    static void BuildAllDrawLists(UIDrawList& out);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

private:
    // Keeps a root overlay canvas over the whole screen at its scale (a resize changes its size,
    // which marks the layout).
    RectTransform* FitToScreen();
    // A copy of a canvas starts without one: its tree is another.
    struct LayoutSlot {
        std::unique_ptr<LayoutRebuilder> rebuilder;
        LayoutSlot() = default;
        LayoutSlot(const LayoutSlot&) {}
        LayoutSlot& operator=(const LayoutSlot&) { return *this; }
    };
    LayoutSlot layout_;
};

}  // namespace engine
