#pragma once
// Lays the chat sheet out for the window's shape. A portrait window has room for the header, the
// Talk/Picture tabs under it and a tall list; a landscape one keeps the sheet below the header
// pills, so the tabs move up into the header between the name and Close and the list takes their
// place. In either shape a picture bubble is never taller than the list shows: its picture is
// scaled down to fit, so the whole of it can be seen and tapped (under a list cut short, its
// middle would lie beneath the tabs). Sits on the sheet; owns nothing.
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector2.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/RectTransform.h"

namespace app {

class ChatFraming : public engine::Cloneable<ChatFraming> {
public:
    // Where a rectangle stands in its parent.
    struct Placement {
        engine::Vector2 anchorMin, anchorMax, pivot, size, position;
    };
    // One part of the sheet, placed one way in a portrait window and another in a landscape one.
    struct Part {
        engine::Ref<engine::RectTransform> rect;
        Placement tall, wide;
    };

    std::vector<Part> parts;
    // The list's visible part and its content, whose picture bubbles are fitted to it, and the
    // picture of the bubble template, which later bubbles copy.
    engine::Ref<engine::RectTransform> view;
    engine::Ref<engine::RectTransform> content;
    engine::Ref<engine::LayoutElement> templatePicture;
    // A picture's side at most, and how much taller than its picture a bubble row is (the row's
    // and the bubble's padding, the spacing and the time line), in reference units.
    float pictureSide = 480.0f;
    float bubbleChrome = 110.0f;

    // The side a picture takes in a list whose visible part is viewHeight tall.
    static float PictureSide(float viewHeight, float chrome, float largest);

    void OnEnable() override;
    void LateUpdate() override;

private:
    void Place(bool wide);
    void FitPictures();

    int placedWide_ = -1;
};

}  // namespace app
