#pragma once
// What an element tells the layout about its size: minimum, preferred and flexible extents per
// axis (a negative value means "no opinion"). Layout groups, labels, images and LayoutElement
// answer it; when several components on one object answer, the highest priority wins.

namespace engine {

class ILayoutElement {
public:
    virtual ~ILayoutElement() = default;
    // Called bottom-up before the values are read: horizontal first, vertical after the widths
    // were set (so wrapped text can report its height for the width it got).
    virtual void CalculateLayoutInputHorizontal() {}
    virtual void CalculateLayoutInputVertical() {}
    virtual float minWidth() const { return -1.0f; }
    virtual float preferredWidth() const { return -1.0f; }
    virtual float flexibleWidth() const { return -1.0f; }
    virtual float minHeight() const { return -1.0f; }
    virtual float preferredHeight() const { return -1.0f; }
    virtual float flexibleHeight() const { return -1.0f; }
    virtual int layoutPriority() const { return 0; }
    // True when the object asks layout groups to leave it out (LayoutElement.ignoreLayout).
    virtual bool ignoresLayout() const { return false; }
    // True when a setting that shapes these sizes (plain fields: a label's text, an element's
    // preferred width...) changed since the last call; the layout asks once per frame.
    virtual bool LayoutSettingsChanged() { return false; }
};

}  // namespace engine
