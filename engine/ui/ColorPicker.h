#pragma once
// A colour chooser drawn in its own rectangle: a saturation/value square on the left (the
// current hue from white and black to the full colour) and a hue bar on the right. Pressing or
// dragging in either part picks; onValueChanged carries the new opaque colour and is raised only
// when the colour really changes. A result swatch, when set, always shows the colour chosen now,
// also after SetColorWithoutNotify, so a screen can poll it instead of listening. The picker
// chooses opaque colours only. Owns the small gradient textures it draws.
#include <memory>

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/math/Color.h"
#include "engine/ui/EventInterfaces.h"
#include "engine/ui/Graphic.h"

namespace engine {

class Texture2D;

class ColorPicker : public Cloneable<ColorPicker, Graphic>,
                    public IPointerDownHandler,
                    public IInitializePotentialDragHandler,
                    public IDragHandler {
public:
    Event<Color> onValueChanged;
    // Width of the hue bar as a fraction of the picker's width, and the gap before it (units).
    float hueBarFraction = 0.15f;
    float spacing = 10.0f;
    // Size of the square markers that show the current choice.
    float markerSize = 12.0f;
    // A graphic elsewhere (typically an Image beside the picker) whose colour the picker keeps
    // equal to its own.
    Ref<Graphic> resultSwatch;

    Color color() const;
    void SetColor(const Color& value) { Set(value, true); }
    void SetColorWithoutNotify(const Color& value) { Set(value, false); }
    float hue() const { return hue_; }
    float saturation() const { return saturation_; }
    float value() const { return value_; }
    void SetHSV(float hue, float saturation, float value);

    // The two parts in local rectangle space.
    Rect SaturationValueRect() const;
    Rect HueRect() const;

    void Populate(const UIDrawContext& context) override;
    void OnPointerDown(PointerEventData& eventData) override;
    void OnInitializePotentialDrag(PointerEventData& eventData) override;
    void OnDrag(PointerEventData& eventData) override;
    // The swatch shows the picker's colour from the start, not only after the first change.
    void OnEnable() override;

private:
    enum class Part { None, SaturationValue, Hue };
    void Set(const Color& value, bool notify);
    void Pick(const PointerEventData& eventData, bool starting);
    void ChangeHSV(float hue, float saturation, float value, bool notify);
    void ShowResult() const;

    float hue_ = 0.0f;
    float saturation_ = 0.0f;
    float value_ = 1.0f;
    Part dragging_ = Part::None;
    std::shared_ptr<Texture2D> squareTexture_;
    float squareHue_ = -1.0f;
};

}  // namespace engine
