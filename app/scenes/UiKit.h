#pragma once
// The interface's one visual language for the scenes built in code: a calm palette, rounded
// panels, the DejaVu Sans family and clear buttons, with builders that make labelled rectangles
// in the 1080 x 1920 reference layout. It keeps the shared sprites and font; every object it makes
// belongs to its parent.
#include <memory>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/Font.h"
#include "engine/ui/FontStyle.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextAnchor.h"

namespace app {

class UiKit {
public:
    // The palette: warm paper panels, slate text, one teal accent, a soft grey for second choices.
    static constexpr engine::Color kPanel{0.98f, 0.97f, 0.95f, 1.0f};
    static constexpr engine::Color kInk{0.20f, 0.24f, 0.30f, 1.0f};
    static constexpr engine::Color kInkSoft{0.42f, 0.46f, 0.52f, 1.0f};
    static constexpr engine::Color kAccent{0.24f, 0.55f, 0.58f, 1.0f};
    static constexpr engine::Color kOnAccent{1.0f, 1.0f, 1.0f, 1.0f};
    static constexpr engine::Color kSecondary{0.88f, 0.89f, 0.90f, 1.0f};
    static constexpr engine::Color kBackdrop{0.10f, 0.12f, 0.16f, 0.45f};

    static constexpr int kBodySize = 44;
    static constexpr int kTitleSize = 60;
    static constexpr int kButtonSize = 46;
    static constexpr float kButtonHeight = 140.0f;

    enum class ButtonStyle { Primary, Secondary };

    UiKit();

    // A rectangle under parent: anchored at anchor (a point, or stretched between two), with the
    // pivot, size and position given (for stretched axes the size is the extra beyond the span).
    static engine::RectTransform* Rect(const std::string& name, engine::Transform* parent, engine::Vector2 anchorMin,
                                       engine::Vector2 anchorMax, engine::Vector2 pivot, engine::Vector2 size,
                                       engine::Vector2 position = {});
    // A rectangle filling its parent, inset on every side.
    static engine::RectTransform* Fill(const std::string& name, engine::Transform* parent, float inset = 0.0f);

    // A rounded panel in the panel colour.
    engine::Image* Panel(engine::RectTransform* rect, engine::Color color = kPanel) const;
    // A full-screen dimmed layer that catches every press behind a dialog.
    engine::Image* Backdrop(const std::string& name, engine::Transform* parent) const;
    // Keeps `dialog` (a child of `backdrop`) whole on screens too small for it (DialogFit).
    static void FitOnScreen(engine::Image* backdrop, engine::RectTransform* dialog);
    engine::Text* Label(engine::RectTransform* rect, const std::string& text, int size = kBodySize,
                        engine::TextAnchor alignment = engine::TextAnchor::MiddleCenter, engine::Color color = kInk,
                        engine::FontStyle style = engine::FontStyle::Normal) const;
    // A rounded button with a centred caption in a child named captionName.
    engine::Button* MakeButton(engine::RectTransform* rect, const std::string& caption, ButtonStyle style,
                               const std::string& captionName = "Text") const;

private:
    std::shared_ptr<engine::Sprite> rounded_;
    std::shared_ptr<engine::Sprite> roundedSmall_;
    std::shared_ptr<engine::Font> font_;
};

}  // namespace app
