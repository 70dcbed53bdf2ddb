/*
 * Keeps a list of weakly assumed membership out of the toggles' hands: toggles register
 * themselves, and one that turns on makes the group switch the others off. The group writes their
 * state directly instead of calling Set, which would consult the group again.
 */
#include "engine/ui/ToggleGroup.h"

#include <algorithm>

#include "engine/ui/Toggle.h"

namespace engine {

// Builds a separate list of the live toggles, so callbacks that register or unregister toggles do
// not disturb a loop over it.
std::vector<Toggle*> ToggleGroup::Toggles() const {
    std::vector<Toggle*> out;
    for (const auto& t : toggles_)
        if (Toggle* toggle = t.get()) out.push_back(toggle);
    return out;
}

void ToggleGroup::RegisterToggle(Toggle* toggle) {
    if (!toggle) return;
    for (const auto& t : toggles_)
        if (t.get() == toggle) return;
    toggles_.emplace_back(toggle);
}

void ToggleGroup::UnregisterToggle(Toggle* toggle) {
    // Also sweeps out references that have become null.
    std::erase_if(toggles_, [toggle](const Ref<Toggle>& t) { return t.get() == toggle || t.get() == nullptr; });
}

void ToggleGroup::NotifyToggleOn(Toggle* toggle, bool sendCallback) {
    for (Toggle* other : Toggles()) {
        if (other == toggle || !other->isOn()) continue;
        // Turning the others off must not bounce back: the newly-on toggle keeps the group valid.
        other->isOn_ = false;
        other->UpdateGraphic();
        if (sendCallback) other->onValueChanged.Invoke(false);
    }
}

bool ToggleGroup::AnyTogglesOn() const {
    auto all = Toggles();
    return std::any_of(all.begin(), all.end(), [](const Toggle* t) { return t->isOn(); });
}

std::vector<Toggle*> ToggleGroup::ActiveToggles() const {
    std::vector<Toggle*> on;
    for (Toggle* t : Toggles())
        if (t->isOn()) on.push_back(t);
    return on;
}

Toggle* ToggleGroup::GetFirstActiveToggle() const {
    auto on = ActiveToggles();
    return on.empty() ? nullptr : on.front();
}

void ToggleGroup::SetAllTogglesOff(bool sendCallback) {
    const bool previous = allowSwitchOff;
    // Raised for the duration of the loop, because Set would otherwise turn the last toggle back
    // on.
    allowSwitchOff = true;
    for (Toggle* t : Toggles()) t->Set(false, sendCallback);
    allowSwitchOff = previous;
}

void ToggleGroup::EnsureValidState() {
    auto all = Toggles();
    if (all.empty()) return;
    if (!allowSwitchOff && !AnyTogglesOn()) {
        all.front()->SetIsOn(true);
        NotifyToggleOn(all.front());
    }
    auto on = ActiveToggles();
    // When several are on, the one registered first wins and the others are switched off with
    // their events.
    if (on.size() > 1) NotifyToggleOn(on.front());
}

}  // namespace engine
