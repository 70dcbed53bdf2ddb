#pragma once
// Where text (or a layout group's children) sits inside its rectangle, and what a label does
// with text that does not fit.

namespace engine {

enum class TextAnchor {
    UpperLeft, UpperCenter, UpperRight,
    MiddleLeft, MiddleCenter, MiddleRight,
    LowerLeft, LowerCenter, LowerRight,
};

enum class HorizontalWrapMode { Wrap, Overflow };
enum class VerticalWrapMode { Truncate, Overflow };

// 0, 0.5 or 1 along each axis; y counts from the top (0 = upper).
inline float AnchorHorizontal(TextAnchor a) { return (static_cast<int>(a) % 3) * 0.5f; }
inline float AnchorVerticalFromTop(TextAnchor a) { return (static_cast<int>(a) / 3) * 0.5f; }

}  // namespace engine
