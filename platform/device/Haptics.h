#pragma once
// Haptic feedback of the device the game runs on: a light tap under the player's finger when a
// dialog opens or a button confirms. The program chooses one implementation at start-up and makes
// it current; the game reaches it through Current() and owns none of it.
namespace platform::device {

class Haptics {
public:
    virtual ~Haptics() = default;

    // One short, light pulse. True when a pulse was handed to a vibration motor; false when the
    // device has none (or refused it), so callers and tests can tell a felt tap from a skipped one.
    virtual bool LightTap() = 0;

    // The implementation chosen by the program, or null when none was chosen (then nothing taps).
    // Main thread only; the caller of SetCurrent keeps the object alive while it is current.
    static Haptics* Current();
    static void SetCurrent(Haptics* haptics);

    // LightTap on the current implementation; false when there is none or the player turned
    // vibration off.
    static bool LightTapCurrent();

    // The player's choice (the game's vibration switch); on until turned off.
    static bool Enabled();
    static void SetEnabled(bool enabled);
};

}  // namespace platform::device
