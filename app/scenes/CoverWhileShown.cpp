/*
 * Switches off the covered objects that are active and remembers just those, so Uncover leaves
 * alone any that were already hidden.
 */
#include "app/scenes/CoverWhileShown.h"

namespace app {

void CoverWhileShown::OnEnable() {
    hidden_.clear();
    for (const auto& object : covered) {
        if (!object || !object->activeSelf()) continue;
        object->SetActive(false);
        hidden_.push_back(object);
    }
}

void CoverWhileShown::OnDisable() { Uncover(); }

void CoverWhileShown::Uncover() {
    for (const auto& object : hidden_)
        if (object) object->SetActive(true);
    // Emptied so a later OnDisable does not show them again.
    hidden_.clear();
}

}  // namespace app
