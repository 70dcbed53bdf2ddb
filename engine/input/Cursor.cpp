/*
 * Keeps lock mode and visibility as two independent values; setting one leaves the other alone, so
 * locking does not change what visible() reports.
 */
#include "engine/input/Cursor.h"

namespace engine {

namespace {
CursorLockMode lockMode = CursorLockMode::None;
bool shown = true;
}  // namespace

CursorLockMode Cursor::lockState() { return lockMode; }
void Cursor::SetLockState(CursorLockMode mode) { lockMode = mode; }
bool Cursor::visible() { return shown; }
void Cursor::SetVisible(bool value) { shown = value; }

void Cursor::Reset() {
    lockMode = CursorLockMode::None;
    shown = true;
}

}  // namespace engine
