#pragma once
// The pointer's lock and visibility as the game asks for them. A locked pointer stays in the
// window and is hidden, so mouse movement can steer a view without leaving it; the window
// backend applies the state at the start of every frame, and headless runs keep it as state only
// (there is no pointer to hold). Process-wide, main thread only, like Input.
namespace engine {

enum class CursorLockMode { None, Locked, Confined };

class Cursor {
public:
    static CursorLockMode lockState();
    static void SetLockState(CursorLockMode mode);
    static bool visible();
    static void SetVisible(bool value);
    // Back to an unlocked, visible pointer, as at start-up.
    static void Reset();
};

}  // namespace engine
