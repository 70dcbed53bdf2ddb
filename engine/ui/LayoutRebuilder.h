#pragma once
// Settles the layout of an interface tree: sizes are gathered bottom-up and set top-down, first
// for widths, then for heights, so that an element's height may depend on the width it was given.
namespace engine {

class RectTransform;

class LayoutRebuilder {
public:
    static void Rebuild(RectTransform* root);
};

}  // namespace engine
