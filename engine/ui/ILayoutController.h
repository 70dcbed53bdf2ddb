#pragma once
// Something that sets rectangle sizes during layout, top-down: layout groups set their children,
// self controllers (ContentSizeFitter) set their own object and run before the groups on it.

namespace engine {

class ILayoutController {
public:
    virtual ~ILayoutController() = default;
    virtual void SetLayoutHorizontal() = 0;
    virtual void SetLayoutVertical() = 0;
    virtual bool controlsSelf() const { return false; }
    // True when one of its settings (plain fields) changed since the last call; asked once per frame.
    virtual bool LayoutSettingsChanged() { return false; }
};

}  // namespace engine
