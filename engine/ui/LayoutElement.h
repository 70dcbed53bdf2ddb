#pragma once
// Authored layout sizes for one element, overriding what its label or image would report.
// A negative value leaves that size to the other components; ignoreLayout takes the element out
// of its parent's layout group entirely.
#include "engine/core/Behaviour.h"
#include "engine/ui/ILayoutElement.h"
#include "engine/ui/LayoutSettings.h"

namespace engine {

class LayoutElement : public Cloneable<LayoutElement>, public ILayoutElement {
public:
    bool ignoreLayout = false;
    float minWidthValue = -1.0f;
    float minHeightValue = -1.0f;
    float preferredWidthValue = -1.0f;
    float preferredHeightValue = -1.0f;
    float flexibleWidthValue = -1.0f;
    float flexibleHeightValue = -1.0f;
    int priority = 1;

    float minWidth() const override { return minWidthValue; }
    float preferredWidth() const override { return preferredWidthValue; }
    float flexibleWidth() const override { return flexibleWidthValue; }
    float minHeight() const override { return minHeightValue; }
    float preferredHeight() const override { return preferredHeightValue; }
    float flexibleHeight() const override { return flexibleHeightValue; }
    int layoutPriority() const override { return priority; }
    bool ignoresLayout() const override { return ignoreLayout; }
    bool LayoutSettingsChanged() override {
        return settings_.Changed({ignoreLayout, minWidthValue, minHeightValue, preferredWidthValue, preferredHeightValue,
                                  flexibleWidthValue, flexibleHeightValue, priority});
    }

private:
    struct Settings {
        bool ignoreLayout;
        float minWidth, minHeight, preferredWidth, preferredHeight, flexibleWidth, flexibleHeight;
        int priority;
        bool operator==(const Settings&) const = default;
    };
    LayoutSettings<Settings> settings_;
};

}  // namespace engine
