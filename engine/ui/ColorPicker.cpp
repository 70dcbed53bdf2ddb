/*
 * Stores a choice as hue, saturation and value, draws it as two gradient quads with markers, and
 * changes it from pointer input. Presses and drags go through Pick, which turns a position into
 * new components, and whole colours go through Set; both end in ChangeHSV, which clamps, stores,
 * updates the swatch and raises the event. The hue texture is shared between pickers, while each
 * picker refills its square texture when its hue changes.
 */
#include "engine/ui/ColorPicker.h"

#include <algorithm>
#include <vector>

#include "engine/render/Texture2D.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"

namespace engine {

namespace {

constexpr int kSquareSize = 32;
constexpr int kHueSteps = 64;

std::shared_ptr<Texture2D> HueTexture() {
    static std::shared_ptr<Texture2D> texture = [] {
        auto t = std::make_shared<Texture2D>(1, kHueSteps);
        t->name = "ColorPickerHue";
        std::vector<Color> pixels(kHueSteps);
        // Dividing by 63, not 64, makes the last row exactly hue 1, so the bar covers the full
        // range.
        for (int y = 0; y < kHueSteps; ++y) pixels[y] = Color::HSVToRGB(static_cast<float>(y) / (kHueSteps - 1), 1, 1);
        t->SetPixels(pixels);
        t->Apply();
        return t;
    }();
    return texture;
}

}  // namespace

Color ColorPicker::color() const { return Color::HSVToRGB(hue_, saturation_, value_); }

void ColorPicker::SetHSV(float hue, float saturation, float value) { ChangeHSV(hue, saturation, value, true); }

void ColorPicker::ChangeHSV(float hue, float saturation, float value, bool notify) {
    hue = Mathf::Clamp01(hue);
    saturation = Mathf::Clamp01(saturation);
    value = Mathf::Clamp01(value);
    const Color before = color();
    hue_ = hue;
    saturation_ = saturation;
    value_ = value;
    const Color after = color();
    // The swatch is set before the event, so listeners already find the new colour on it, and it
    // is set even when notify is false.
    ShowResult();
    // Colours are compared as Color32, so a step too small to alter that form is stored without an
    // event. Moving the hue of a grey likewise changes hue_ silently.
    if (notify && !(Color32(after) == Color32(before))) onValueChanged.Invoke(after);
}

void ColorPicker::ShowResult() const {
    if (Graphic* swatch = resultSwatch.get()) swatch->color = color();
}

void ColorPicker::OnEnable() {
    ShowResult();
}

void ColorPicker::Set(const Color& c, bool notify) {
    float h = 0, s = 0, v = 0;
    Color::RGBToHSV(c, h, s, v);
    // Greys carry no hue; keeping the current one stops the hue bar from jumping to red.
    if (s <= 0.0001f || v <= 0.0001f) h = hue_;
    ChangeHSV(h, s, v, notify);
}

Rect ColorPicker::SaturationValueRect() const {
    RectTransform* rt = rectTransform();
    if (!rt) return Rect();
    const Rect r = rt->rect();
    const float hueWidth = r.width * hueBarFraction;
    // With a width of 400 and the default settings the hue bar takes 60, the gap 10 and the square
    // 330. The lower limit keeps a very narrow picker from getting a negative width.
    return Rect(r.x, r.y, std::max(0.0f, r.width - hueWidth - spacing), r.height);
}

Rect ColorPicker::HueRect() const {
    RectTransform* rt = rectTransform();
    if (!rt) return Rect();
    const Rect r = rt->rect();
    const float hueWidth = r.width * hueBarFraction;
    return Rect(r.xMax() - hueWidth, r.y, hueWidth, r.height);
}

void ColorPicker::Populate(const UIDrawContext& context) {
    // squareHue_ is the hue the texture was filled for, so a change of saturation or value alone
    // moves the marker without refilling the 1024 pixels.
    if (!squareTexture_ || squareHue_ != hue_) {
        if (!squareTexture_) {
            squareTexture_ = std::make_shared<Texture2D>(kSquareSize, kSquareSize);
            squareTexture_->name = "ColorPickerSquare";
        }
        std::vector<Color> pixels(kSquareSize * kSquareSize);
        for (int y = 0; y < kSquareSize; ++y)
            for (int x = 0; x < kSquareSize; ++x)
                pixels[y * kSquareSize + x] =
                    Color::HSVToRGB(hue_, static_cast<float>(x) / (kSquareSize - 1), static_cast<float>(y) / (kSquareSize - 1));
        squareTexture_->SetPixels(pixels);
        squareTexture_->Apply();
        squareHue_ = hue_;
    }
    // Texel centres at the edges, so the corners show the exact extreme colours.
    const float half = 0.5f / kSquareSize;
    const Rect sv = SaturationValueRect();
    const Rect hueRect = HueRect();
    const Color tinted = Color::white * tint();
    context.AddQuad(sv, Rect(half, half, 1 - 2 * half, 1 - 2 * half), tinted, UIQuadSource::Texture, squareTexture_);
    const float hueHalf = 0.5f / kHueSteps;
    context.AddQuad(hueRect, Rect(0, hueHalf, 1, 1 - 2 * hueHalf), tinted, UIQuadSource::Texture, HueTexture());

    // Markers: a dark frame with the chosen colour inside, and a bar across the hue strip.
    const Vector2 at(sv.x + saturation_ * sv.width, sv.y + value_ * sv.height);
    const float m = markerSize;
    context.AddQuad(Rect(at.x - m * 0.5f, at.y - m * 0.5f, m, m), Rect(0, 0, 1, 1), Color(0.1f, 0.1f, 0.1f, 1),
                    UIQuadSource::Color);
    context.AddQuad(Rect(at.x - m * 0.3f, at.y - m * 0.3f, m * 0.6f, m * 0.6f), Rect(0, 0, 1, 1), color(),
                    UIQuadSource::Color);
    const float hy = hueRect.y + hue_ * hueRect.height;
    context.AddQuad(Rect(hueRect.x - 2, hy - 2, hueRect.width + 4, 4), Rect(0, 0, 1, 1), Color(0.1f, 0.1f, 0.1f, 1),
                    UIQuadSource::Color);
}

void ColorPicker::Pick(const PointerEventData& eventData, bool starting) {
    RectTransform* rt = rectTransform();
    if (!rt) return;
    Vector2 local;
    if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(rt, eventData.position, eventData.pressEventCamera(), local))
        return;
    const Rect sv = SaturationValueRect();
    const Rect hueRect = HueRect();
    // Only a press chooses the part. A drag that leaves the square goes on adjusting saturation
    // and value, with ChangeHSV clamping outside positions to 0 or 1.
    if (starting) {
        if (sv.Contains(local)) {
            dragging_ = Part::SaturationValue;
        } else if (local.x >= hueRect.xMin() - spacing * 0.5f) {
            // The half of the gap nearer the bar counts as the bar; a press in the other half
            // picks nothing.
            dragging_ = Part::Hue;
        } else {
            dragging_ = Part::None;
        }
    }
    // The size checks prevent a division by zero when the picker has collapsed.
    if (dragging_ == Part::SaturationValue && sv.width > 0 && sv.height > 0) {
        ChangeHSV(hue_, (local.x - sv.x) / sv.width, (local.y - sv.y) / sv.height, true);
    } else if (dragging_ == Part::Hue && hueRect.height > 0) {
        ChangeHSV((local.y - hueRect.y) / hueRect.height, saturation_, value_, true);
    }
}

void ColorPicker::OnPointerDown(PointerEventData& eventData) { Pick(eventData, true); }

// Without the threshold the choice follows the pointer from its first movement after the press.
void ColorPicker::OnInitializePotentialDrag(PointerEventData& eventData) { eventData.useDragThreshold = false; }

void ColorPicker::OnDrag(PointerEventData& eventData) { Pick(eventData, false); }

}  // namespace engine
