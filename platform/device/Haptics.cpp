/*
 * Keeps the current implementation and the switch as process-wide state. LightTapCurrent consults
 * both; calling LightTap on the object directly bypasses the switch.
 */
#include "platform/device/Haptics.h"

namespace platform::device {

namespace {
Haptics* current = nullptr;
bool enabled = true;
}

Haptics* Haptics::Current() { return current; }

void Haptics::SetCurrent(Haptics* haptics) { current = haptics; }

bool Haptics::LightTapCurrent() { return current && enabled ? current->LightTap() : false; }

bool Haptics::Enabled() { return enabled; }

void Haptics::SetEnabled(bool on) { enabled = on; }

}  // namespace platform::device
