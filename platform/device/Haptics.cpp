#include "platform/device/Haptics.h"

namespace platform::device {

namespace {
Haptics* current = nullptr;
}

Haptics* Haptics::Current() { return current; }

void Haptics::SetCurrent(Haptics* haptics) { current = haptics; }

bool Haptics::LightTapCurrent() { return current ? current->LightTap() : false; }

}  // namespace platform::device
