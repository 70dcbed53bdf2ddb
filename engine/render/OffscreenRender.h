#pragma once
// Drawing a camera's view into its target texture outside the frame (Camera::Render). Only the
// window backend can draw, since it owns the GL context, so it hands in its drawer while it runs;
// without one (a headless run, a test without a window) nothing is drawn and Draw fails with
// Unavailable. Owns the drawer; main thread only.
#include <functional>

#include "engine/core/Result.h"

namespace engine {

class Camera;
class GameObject;
class RenderTexture;

class OffscreenRender {
public:
    // Draws what the camera sees into the target: the active scene, or with `only` just that
    // object's tree (see Camera::Render).
    using Drawer = std::function<Result<void>(const Camera& camera, RenderTexture& target, const GameObject* only)>;

    static void SetDrawer(Drawer drawer);
    static bool Available();
    static Result<void> Draw(const Camera& camera, RenderTexture& target, const GameObject* only);
};

}  // namespace engine
