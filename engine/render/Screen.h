#pragma once
// The size of the surface the game draws on, in pixels, as the backend reports it: the window in
// the desktop build, a fixed portrait 1080 x 1920 headless. Also the safe area (the part not
// covered by notches and rounded corners) and the pixel density.
#include "engine/math/Rect.h"

namespace engine {

class Screen {
public:
    static constexpr int kDefaultWidth = 1080;
    static constexpr int kDefaultHeight = 1920;
    static constexpr float kDefaultDpi = 160.0f;

    static int width();
    static int height();
    static float dpi();
    // In pixels from the bottom-left corner; the whole screen unless the backend sets one.
    static Rect safeArea();

    // For backends: the drawable size changed. Sizes below 1 are taken as 1; a safe area that was
    // never set follows the new size.
    static void SetResolution(int width, int height);
    static void SetSafeArea(const Rect& area);
    static void SetDpi(float dpi);
    // Back to 1080 x 1920, full safe area, default dpi (tests and new applications).
    static void Reset();
};

}  // namespace engine
