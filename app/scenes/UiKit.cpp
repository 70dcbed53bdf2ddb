/*
 * Builds interface pieces in two steps: Rect or Fill first creates an object with its anchors and
 * size, then Panel, Label or MakeButton adds the drawing components to that same object. The
 * constructor makes two rounded sprites and one font, and these builders share them, so widgets
 * made through one kit draw from the same resources.
 */
#include "app/scenes/UiKit.h"

#include "app/scenes/DialogFit.h"
#include "engine/ui/UISprites.h"

namespace app {

using engine::Color;
using engine::GameObject;
using engine::RectTransform;
using engine::Vector2;

UiKit::UiKit()
    : rounded_(engine::UISprites::RoundedRect(36)),
      roundedSmall_(engine::UISprites::RoundedRect(24)),
      font_(engine::Font::Default()) {}

RectTransform* UiKit::Rect(const std::string& name, engine::Transform* parent, Vector2 anchorMin, Vector2 anchorMax,
                           Vector2 pivot, Vector2 size, Vector2 position) {
    GameObject* go = GameObject::Create(name, parent);
    auto* rect = go->AddComponent<RectTransform>();
    rect->SetAnchors(anchorMin, anchorMax);
    rect->SetPivot(pivot);
    rect->SetSizeDelta(size);
    rect->SetAnchoredPosition(position);
    return rect;
}

RectTransform* UiKit::Fill(const std::string& name, engine::Transform* parent, float inset) {
    // With the anchors spread over the whole parent, the size is what is added to the parent's
    // own: an inset of 12 gives -24 on each axis, which the centred pivot splits into 12 per side.
    RectTransform* rect = Rect(name, parent, {0, 0}, {1, 1}, {0.5f, 0.5f}, {-2 * inset, -2 * inset});
    return rect;
}

engine::Image* UiKit::Panel(RectTransform* rect, Color color) const {
    auto* image = rect->gameObject()->AddComponent<engine::Image>();
    image->sprite = rounded_;
    // Sliced drawing stretches the middle of the sprite and leaves its corners alone, so the
    // rounding looks the same on a panel of any size.
    image->type = engine::Image::Type::Sliced;
    image->color = color;
    return image;
}

engine::Image* UiKit::Backdrop(const std::string& name, engine::Transform* parent) const {
    auto* image = Fill(name, parent)->gameObject()->AddComponent<engine::Image>();
    image->color = kBackdrop;
    return image;
}

void UiKit::FitOnScreen(engine::Image* backdrop, RectTransform* dialog) {
    backdrop->gameObject()->AddComponent<DialogFit>()->dialog = dialog;
}

engine::Text* UiKit::Label(RectTransform* rect, const std::string& text, int size, engine::TextAnchor alignment,
                           Color color, engine::FontStyle style) const {
    auto* label = rect->gameObject()->AddComponent<engine::Text>();
    label->text = text;
    label->font = font_;
    label->fontSize = size;
    label->alignment = alignment;
    label->color = color;
    label->fontStyle = style;
    // Labels never take presses from the buttons they sit on.
    label->raycastTarget = false;
    return label;
}

engine::Button* UiKit::MakeButton(RectTransform* rect, const std::string& caption, ButtonStyle style,
                                  const std::string& captionName) const {
    const bool primary = style == ButtonStyle::Primary;
    auto* image = rect->gameObject()->AddComponent<engine::Image>();
    image->sprite = roundedSmall_;
    image->type = engine::Image::Type::Sliced;
    image->color = primary ? kAccent : kSecondary;
    auto* button = rect->gameObject()->AddComponent<engine::Button>();
    button->targetGraphic = image;
    // The caption gets a child rectangle, 12 units clear of the button's edges. Label turns off
    // its raycasts, so a press on the words reaches the button's image.
    Label(Fill(captionName, rect, 12), caption, kButtonSize, engine::TextAnchor::MiddleCenter,
          primary ? kOnAccent : kInk, primary ? engine::FontStyle::Bold : engine::FontStyle::Normal);
    return button;
}

}  // namespace app
