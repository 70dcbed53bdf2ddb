/*
 * Converts horizontal pointer movement into card units gathered in value, and hands steps to the
 * CardSlider through StepBy. Two sources feed it: Update polls the first pointer, and once
 * SetupEvent has been called the pointer handlers take over while Update returns at once. Both
 * measure from initPos, which a press sets before any drag is counted. Until Start has run
 * controlSpeed is 0, so drags add nothing.
 */
#include "src/characters/ScrollControl.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/math/Mathf.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/RectTransformUtility.h"

namespace varnel::UI {

using engine::Mathf;
using engine::Vector2;
using engine::Vector3;

void ScrollControl::Start() {
    rect = GetComponent<engine::RectTransform>();
    // A drag across the same share of the screen moves the carousel as far on every screen: 100
    // pixels of a 1080-pixel-wide screen is one card unit, 50 pixels of a 540-pixel-wide one too.
    controlSpeed = kReferenceWidth / static_cast<float>(std::max(1, engine::Screen::width())) * 0.01f;
}

// Signed movement since initPos in card units. On a 1080-pixel-wide screen with speed 1, going
// from x 500 to 400 gives -1; callers subtract it, so a drag to the left raises value.
float ScrollControl::DragDelta(float pointerX) const { return (pointerX - initPos.x) * controlSpeed * speed; }

void ScrollControl::StepBy(float offset) {
    CardSlider* slider = cardSlider.get();
    if (!slider) return;
    const float target = Mathf::Clamp(static_cast<float>(slider->indexCard) + offset, 0.0f,
                                      static_cast<float>(slider->CardLength()));
    // The fraction is dropped: from card 3 an offset of 0.6 gives 3.6 and selects 3, while -0.6
    // gives 2.4 and selects 2.
    slider->SetCardIndex(static_cast<int>(std::trunc(target)), true);
}

void ScrollControl::Update() {
    if (useEvents_) return;
    const std::vector<engine::Pointer> pointers = engine::Input::Pointers();
    if (pointers.empty()) return;
    const engine::Pointer& pointer = pointers.front();
    const Vector3 at(pointer.position.x, pointer.position.y, 0.0f);

    if (pointer.pressedThisFrame && InsideRect(rect.get())) {
        initPos = at;
        isControl_ = true;
    }
    if (!isControl_) return;

    if (pointer.pressed) {
        const float raw = value - DragDelta(at.x);
        if (clamp) {
            value = Mathf::Clamp(raw, -1.0f, 1.0f);
        } else {
            value = raw;
            // Past two units the carousel moves one card whatever the excess: a raw 2.6 steps by 1
            // and the remaining 1.6 is dropped.
            if (std::fabs(raw) > 2.0f) {
                StepBy(Mathf::Clamp(raw, -1.0f, 1.0f));
                value = 0.0f;
            }
        }
        // The next frame must add only its own movement; with the old position kept, the same
        // distance would be counted again.
        initPos = at;
    }
    if (pointer.releasedThisFrame) {
        if (clamp) StepBy(value);
        value = 0.0f;
        isControl_ = false;
    }
}

bool ScrollControl::InsideRect(const engine::RectTransform* area) const {
    if (!area) return false;
    const Vector2 screenPoint = engine::Input::Pointers().empty() ? engine::Input::mousePosition()
                                                                  : engine::Input::Pointers().front().position;
    Vector2 local;
    const engine::Camera* camera = canvasWorldSpace ? engine::Camera::main() : nullptr;
    // A world-space canvas needs a camera to place the point, so without one no press counts as
    // inside.
    if (canvasWorldSpace && !camera) return false;
    if (!engine::RectTransformUtility::ScreenPointToLocalPointInRectangle(area, screenPoint, camera, local)) return false;
    const engine::Rect r = area->rect();
    return local.x >= r.xMin() && local.x < r.xMax() && local.y >= r.yMin() && local.y < r.yMax();
}

void ScrollControl::SetupEvent() {
    if (!GetComponent<engine::Graphic>()) engine::LogWarning("Use event in scroll control need image component");
    useEvents_ = true;
}

void ScrollControl::OnPointerDown(engine::PointerEventData& eventData) {
    if (!useEvents_) return;
    initPos = Vector3(eventData.position.x, eventData.position.y, 0.0f);
}

void ScrollControl::OnDrag(engine::PointerEventData& eventData) {
    if (!useEvents_) return;
    // Event mode holds the drag within one unit whatever clamp says, and cards move only on
    // release.
    value = Mathf::Clamp(value - DragDelta(eventData.position.x), -1.0f, 1.0f);
    initPos = Vector3(eventData.position.x, eventData.position.y, 0.0f);
}

void ScrollControl::OnPointerUp(engine::PointerEventData&) {
    if (!useEvents_) return;
    StepBy(Mathf::Clamp(value, -1.0f, 1.0f));
    value = 0.0f;
}

}  // namespace varnel::UI
