#pragma once
// Turns horizontal drags over an interface area into steps of a card carousel. A drag counts only
// when it was pressed inside the area; it then runs until release wherever the pointer goes. In
// the default mode a drag walks one card per two units of drag while held; in clamp mode the drag
// is held within one card either way and the release snaps. A drag of 100 pixels is one unit on a
// screen 1080 pixels wide. Owns nothing; the carousel and the area are scene objects.
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector3.h"
#include "engine/ui/EventInterfaces.h"
#include "engine/ui/RectTransform.h"
#include "src/characters/CardSlider.h"

namespace varnel::UI {

class ScrollControl : public engine::Cloneable<ScrollControl>,
                      public engine::IPointerDownHandler,
                      public engine::IDragHandler,
                      public engine::IPointerUpHandler {
public:
    // The screen width the drag sensitivity is given for.
    static constexpr float kReferenceWidth = 1080.0f;
    engine::Ref<CardSlider> cardSlider;
    // Drag sensitivity multiplier.
    float speed = 1.0f;
    // Snapping mode: false walks cards while dragging, true snaps on release.
    bool clamp = false;
    // Card units per pixel for this screen's width; set when the component starts.
    float controlSpeed = 0.0f;
    // The drag gathered so far, in card units.
    float value = 0.0f;
    // The area's own rectangle; set when the component starts.
    engine::Ref<engine::RectTransform> rect;
    // The pointer position at the last drag step.
    engine::Vector3 initPos;
    // The area lies on a canvas placed in the 3D world, seen through the main camera.
    bool canvasWorldSpace = false;

    // A drag that began inside the area is in progress.
    bool isControl() const { return isControl_; }

    void Start() override;
    void Update() override;

    // Whether the pointer lies inside the rectangle (minimum edges inclusive, maximum exclusive).
    bool InsideRect(const engine::RectTransform* area) const;
    // Drives the carousel from the event system's pointer events on this area instead of polling
    // the pointer every frame; the area then needs a graphic to catch the pointer (warned if not).
    void SetupEvent();

    void OnPointerDown(engine::PointerEventData& eventData) override;
    void OnDrag(engine::PointerEventData& eventData) override;
    void OnPointerUp(engine::PointerEventData& eventData) override;

private:
    // Selects the card at indexCard + offset (truncated toward zero, within 0..cards).
    void StepBy(float offset);
    float DragDelta(float pointerX) const;

    bool isControl_ = false;
    bool useEvents_ = false;
};

}  // namespace varnel::UI
