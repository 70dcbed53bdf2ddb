#pragma once
// A picture or a plain coloured panel in a rectangle. With a sprite it draws the sprite simple
// (stretched, optionally keeping its aspect), sliced (the 9-slice border keeps its size, so
// rounded panels stay round at any size) or filled (a fraction, for bars and meters).
#include <memory>

#include "engine/render/Sprite.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/ILayoutElement.h"
#include "engine/ui/LayoutSettings.h"

namespace engine {

class Image : public Cloneable<Image, Graphic>, public ILayoutElement {
public:
    enum class Type { Simple, Sliced, Filled };
    enum class FillMethod { Horizontal, Vertical };

    std::shared_ptr<Sprite> sprite;
    Type type = Type::Simple;
    bool preserveAspect = false;
    bool fillCenter = true;
    FillMethod fillMethod = FillMethod::Horizontal;
    // 0 fills from the left or bottom, 1 from the right or top.
    int fillOrigin = 0;
    float fillAmount = 1.0f;
    // Larger values make the sliced border thinner on screen.
    float pixelsPerUnitMultiplier = 1.0f;

    void Populate(const UIDrawContext& context) override;

    // The sprite's size in layout units (100 sprite pixels per unit at the default density).
    float preferredWidth() const override;
    float preferredHeight() const override;
    bool LayoutSettingsChanged() override { return settings_.Changed(sprite.get()); }
    float minWidth() const override { return 0.0f; }
    float minHeight() const override { return 0.0f; }

    static constexpr float kReferencePixelsPerUnit = 100.0f;

private:
    void PopulateSliced(const UIDrawContext& context, const Rect& rect, const Color& color) const;
    LayoutSettings<const Sprite*> settings_;
};

}  // namespace engine
