#pragma once
// Makes its toggles exclusive: at most one is on, and unless allowSwitchOff exactly one (the
// player cannot turn the last one off). Toggles join through Toggle::SetGroup and take part
// while they are enabled.
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace engine {

class Toggle;

class ToggleGroup : public Cloneable<ToggleGroup> {
public:
    bool allowSwitchOff = false;

    void RegisterToggle(Toggle* toggle);
    void UnregisterToggle(Toggle* toggle);
    // Turns every other toggle of the group off.
    void NotifyToggleOn(Toggle* toggle, bool sendCallback = true);
    bool AnyTogglesOn() const;
    std::vector<Toggle*> ActiveToggles() const;
    Toggle* GetFirstActiveToggle() const;
    void SetAllTogglesOff(bool sendCallback = true);
    // Without allowSwitchOff: turns the first toggle on when none is, and keeps only one on.
    void EnsureValidState();

    void Start() override { EnsureValidState(); }

private:
    std::vector<Toggle*> Toggles() const;
    std::vector<Ref<Toggle>> toggles_;
};

}  // namespace engine
