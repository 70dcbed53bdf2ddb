/*
 * Answers questions about one scene object without changing it or keeping any state. Text prefers
 * the object's own components to those below it. TapPoint builds on ScreenRect and turns to the
 * main camera only for an object that has no rectangle.
 */
#include "app/automation/ObjectProbe.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"
#include "engine/ui/Text.h"

namespace app::automation {

// An empty string means that a field or label exists but shows nothing; nullopt means that none
// was found.
std::optional<std::string> ObjectProbe::Text(const engine::GameObject& object) {
    if (const auto* field = object.GetComponent<engine::InputField>()) return field->text();
    if (const auto* label = object.GetComponent<engine::Text>()) return label->text;
    if (const auto* label = object.GetComponentInChildren<engine::Text>(true)) return label->text;
    return std::nullopt;
}

// The result is the upright box around the projected corners, so a rotated rectangle gets a larger
// box. Corners spanning x 10 to 110 and y 20 to 60 give Rect(10, 20, 100, 40).
std::optional<engine::Rect> ObjectProbe::ScreenRect(const engine::GameObject& object) {
    const auto* rect = dynamic_cast<const engine::RectTransform*>(object.transform());
    if (!rect) return std::nullopt;
    // An overlay canvas's world space is the screen itself; a world-space canvas is seen
    // through its camera. A rectangle under no canvas is taken as overlay.
    const engine::Camera* camera = nullptr;
    if (auto* canvas = object.GetComponentInParent<engine::Canvas>()) camera = canvas->eventCamera();
    float minX = 0, minY = 0, maxX = 0, maxY = 0;
    // The first corner sets all four bounds; starting from the zeros would stretch the box to the
    // screen's origin.
    bool first = true;
    for (const engine::Vector3& corner : rect->GetWorldCorners()) {
        const engine::Vector2 p = engine::RectTransformUtility::WorldToScreenPoint(camera, corner);
        minX = first ? p.x : std::min(minX, p.x);
        minY = first ? p.y : std::min(minY, p.y);
        maxX = first ? p.x : std::max(maxX, p.x);
        maxY = first ? p.y : std::max(maxY, p.y);
        first = false;
    }
    return engine::Rect(minX, minY, maxX - minX, maxY - minY);
}

// Neither activation nor whether the point lies within the screen is checked here; that is left to
// the caller.
engine::Result<engine::Vector2> ObjectProbe::TapPoint(const engine::GameObject& object) {
    if (auto rect = ScreenRect(object)) return engine::Vector2(rect->x + rect->width * 0.5f, rect->y + rect->height * 0.5f);
    const engine::Camera* camera = engine::Camera::main();
    if (!camera) {
        return engine::Fail(engine::ErrorKind::Unavailable,
                            object.Path() + " is not an interface object and there is no main camera to see it through");
    }
    const engine::Vector3 p = camera->WorldToScreenPoint(object.transform()->position());
    // z is the depth in front of the camera. At 0 or less, x and y name no visible point, so they
    // must not be returned.
    if (p.z <= 0) return engine::Fail(engine::ErrorKind::Invalid, object.Path() + " is behind the main camera");
    return engine::Vector2(p.x, p.y);
}

}  // namespace app::automation
