#pragma once
// A viewpoint the scene is drawn from: projection (perspective or orthographic), clear colour,
// the part of the screen it draws into, and conversions between world, viewport (0..1 from the
// bottom-left) and screen (pixels from the bottom-left) points. The camera looks along its
// transform's +z; its aspect follows the screen, or its target texture when it has one.
#include <memory>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Result.h"
#include "engine/math/Color.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector3.h"
#include "engine/render/Ray.h"
#include "engine/render/RenderTexture.h"

namespace engine {

enum class CameraClearFlags { SolidColor, Depth, Nothing };

class Camera : public Cloneable<Camera> {
public:
    // Vertical field of view in degrees.
    float fieldOfView = 60.0f;
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    bool orthographic = false;
    // Half the view's height in world units when orthographic.
    float orthographicSize = 5.0f;
    CameraClearFlags clearFlags = CameraClearFlags::SolidColor;
    Color backgroundColor{0.19f, 0.30f, 0.47f, 1.0f};
    // Cameras draw in increasing depth order; later ones draw over earlier ones.
    float depth = 0.0f;
    // The part of the screen drawn into, normalised (0..1).
    Rect rect{0.0f, 0.0f, 1.0f, 1.0f};
    // Where Render() draws; rect and pixel conversions then refer to its pixels instead of the
    // screen's. A camera with a target never draws into the frame, only when Render() is called.
    std::shared_ptr<RenderTexture> targetTexture;

    // The first live camera whose object is tagged "MainCamera", or null.
    static Camera* main();
    // Every live camera (active in the hierarchy and enabled), in the order they went live.
    static std::vector<Camera*> allCameras();

    // The viewport in screen pixels.
    Rect pixelRect() const;
    int pixelWidth() const;
    int pixelHeight() const;
    // Width / height of the viewport, unless SetAspect fixed it.
    float aspect() const;
    void SetAspect(float value) { aspectOverride_ = value > 0.0f ? value : 0.0f; }
    void ResetAspect() { aspectOverride_ = 0.0f; }

    // World to OpenGL eye space (right-handed, looking down -z).
    Matrix4x4 worldToCameraMatrix() const;
    // Eye space to clip space.
    Matrix4x4 projectionMatrix() const;

    // x, y in pixels from the bottom-left of the screen; z is the distance in front of the camera
    // in world units (negative behind it).
    Vector3 WorldToScreenPoint(const Vector3& position) const;
    Vector3 WorldToViewportPoint(const Vector3& position) const;
    // z of the argument is the distance in front of the camera.
    Vector3 ScreenToWorldPoint(const Vector3& position) const;
    Vector3 ViewportToWorldPoint(const Vector3& position) const;
    Vector3 ViewportToScreenPoint(const Vector3& position) const;
    Vector3 ScreenToViewportPoint(const Vector3& position) const;
    // The ray from the near plane through the point (z of the argument is ignored).
    Ray ScreenPointToRay(const Vector3& position) const;
    Ray ViewportPointToRay(const Vector3& position) const;

    // Draws the camera's view into targetTexture now, whether the camera is live or not: the
    // active scene, or with `only` just that object's tree, drawn as if its parents were active (a
    // template under an inactive root can be pictured without placing a copy); objects of the
    // tree that are switched off themselves stay hidden. Lights are the scene's. Unavailable when
    // the run draws nothing (headless), Invalid without a target texture.
    Result<void> Render(const GameObject* only = nullptr) const;

    void OnEnable() override;
    void OnDisable() override;

private:
    float aspectOverride_ = 0.0f;
};

}  // namespace engine
