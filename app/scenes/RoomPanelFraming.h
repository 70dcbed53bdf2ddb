#pragma once
// Frames the spot the room panel is open for: the panel's sheet stands along the bottom of a
// portrait screen and, scaled to stay below the header, along the right of a landscape one, so
// the house keeps a free part of the screen; the free camera's rig then moves so that the spot
// (a little above its floor) stands in the middle of that free part, below the top bar and its
// badges and clear of the sheet, far enough back for the whole room to show. Sits on the panel's
// object, after the panel (whose own camera move it replaces); owns nothing.
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector3.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace Scripts::UI::Build {
class PanelRoom;
}

namespace app {

class RoomPanelFraming : public engine::Cloneable<RoomPanelFraming> {
public:
    // Canvas units at the top kept for the top bar, the badges, the room counter and Done, and above
    // the sheet for its Close button.
    float headerHeight = 420.0f;
    float closeHeight = 110.0f;
    // In landscape the sheet starts this far across the screen.
    float landscapeLeft = 0.42f;
    // The part of a room that must show, in metres, and how high above the floor its middle is.
    float roomSpan = 5.5f;
    float middleHeight = 0.9f;

    engine::Ref<Scripts::UI::Build::PanelRoom> panel;
    engine::Ref<engine::Canvas> canvas;

    void OnEnable() override;
    void LateUpdate() override;

    // The part of the screen the sheet and the header leave to the house, as shares of the
    // screen (0 at the bottom left).
    engine::Rect FreeViewport() const;
    // Lays the sheet out for the screen's shape, then moves the rig to frame the spot.
    void Fit();

private:
    void LayOutSheet();
    void FrameSpot();

    int fittedWidth_ = 0;
    int fittedHeight_ = 0;
    float fittedSheet_ = -1.0f;
};

}  // namespace app
