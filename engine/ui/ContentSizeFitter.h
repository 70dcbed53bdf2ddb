#pragma once
// Sizes its own rectangle to its content's minimum or preferred size on either axis: a label that
// grows with its text, a list whose height follows its rows.
#include "engine/core/Behaviour.h"
#include "engine/ui/ILayoutController.h"
#include "engine/ui/LayoutSettings.h"

namespace engine {

class ContentSizeFitter : public Cloneable<ContentSizeFitter>, public ILayoutController {
public:
    enum class FitMode { Unconstrained, MinSize, PreferredSize };

    FitMode horizontalFit = FitMode::Unconstrained;
    FitMode verticalFit = FitMode::Unconstrained;

    void SetLayoutHorizontal() override { Fit(0); }
    void SetLayoutVertical() override { Fit(1); }
    bool controlsSelf() const override { return true; }
    bool LayoutSettingsChanged() override { return settings_.Changed({horizontalFit, verticalFit}); }
    void Awake() override;

private:
    void Fit(int axis);
    struct Settings {
        FitMode horizontal, vertical;
        bool operator==(const Settings&) const = default;
    };
    LayoutSettings<Settings> settings_;
};

}  // namespace engine
