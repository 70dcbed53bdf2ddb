/*
 * Holds one process-wide record of the drawing surface: the setters overwrite it, the getters read
 * it back, and Reset replaces it with a fresh one.
 */
#include "engine/render/Screen.h"

#include <algorithm>
#include <optional>

namespace engine {

namespace {
// Everything runs on the main thread, like the backend that writes these.
struct ScreenState {
    int width = Screen::kDefaultWidth;
    int height = Screen::kDefaultHeight;
    float dpi = Screen::kDefaultDpi;
    std::optional<Rect> safeArea;
};
ScreenState& State() {
    static ScreenState state;
    return state;
}
}  // namespace

int Screen::width() { return State().width; }
int Screen::height() { return State().height; }
float Screen::dpi() { return State().dpi; }

Rect Screen::safeArea() {
    const ScreenState& s = State();
    // The fallback is built at each call instead of being stored, so after SetResolution(800, 600)
    // an unset area reads as (0, 0, 800, 600), while one that was set keeps its numbers.
    return s.safeArea ? *s.safeArea : Rect(0, 0, static_cast<float>(s.width), static_cast<float>(s.height));
}

void Screen::SetResolution(int width, int height) {
    State().width = std::max(width, 1);
    State().height = std::max(height, 1);
}

void Screen::SetSafeArea(const Rect& area) { State().safeArea = area; }

void Screen::SetDpi(float dpi) { State().dpi = dpi > 0.0f ? dpi : kDefaultDpi; }

void Screen::Reset() { State() = ScreenState{}; }

}  // namespace engine
