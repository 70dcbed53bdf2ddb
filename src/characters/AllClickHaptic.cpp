/*
 * Makes one pass over the object's scene at Start; the listeners capture nothing, so they do not
 * depend on this component afterwards.
 */
#include "src/characters/AllClickHaptic.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Toggle.h"
#include "platform/device/Haptics.h"

namespace Scripts::UI {

using platform::device::Haptics;

void AllClickHaptic::Start() {
    engine::Scene* scene = gameObject()->scene();
    if (!scene) return;
    for (engine::Button* button : scene->FindObjectsOfType<engine::Button>(true))
        button->onClick.AddListener([] { Haptics::LightTapCurrent(); });
    for (engine::Toggle* toggle : scene->FindObjectsOfType<engine::Toggle>(true))
        toggle->onValueChanged.AddListener([](bool on) {
            // Turning off stays silent, so a press that switches one toggle on and another off
            // taps once.
            if (on) Haptics::LightTapCurrent();
        });
}

}  // namespace Scripts::UI
