#pragma once
// Reads what a script asks about a scene object: the text it shows, where it is on the screen
// and the point a tap on it should hit. Interface objects are placed by their rectangle as their
// canvas shows it; other objects by their world position seen through the main camera.
#include <optional>
#include <string>

#include "engine/core/Result.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"

namespace engine {
class GameObject;
}

namespace app::automation {

class ObjectProbe {
public:
    // The text of the object's own text field or label (the field wins: its label may show a
    // placeholder or masked text), else of the first label below it in hierarchy order, so a
    // button can be checked by its caption. The text is as set, markup included.
    static std::optional<std::string> Text(const engine::GameObject& object);

    // The screen rectangle (pixels, origin bottom-left) of an interface object; none for an
    // object without a RectTransform.
    static std::optional<engine::Rect> ScreenRect(const engine::GameObject& object);

    // Where a tap on the object lands: the centre of its screen rectangle, or its world position
    // projected by the main camera. The reason, when neither applies.
    static engine::Result<engine::Vector2> TapPoint(const engine::GameObject& object);
};

}  // namespace app::automation
