/*
 * Fits the room sheet to the screen and moves the camera rig so the chosen spot appears in the
 * part left free. Fit records the screen size and sheet height, lays out the sheet, then frames
 * the spot; LateUpdate repeats it when one of those three values differs. LayOutSheet and
 * FreeViewport both take their scale from SheetScale, so the free part matches the sheet as drawn.
 */
#include "app/scenes/RoomPanelFraming.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/render/Screen.h"
#include "engine/render/VirtualCamera.h"
#include "src/characters/CameraController.h"
#include "src/game/MenuGame.h"
#include "src/game/PanelRoom.h"

namespace app {

using engine::Vector2;
using engine::Vector3;
using Scripts::UI::Build::PanelRoom;

namespace {

struct CanvasSize {
    float width = 1080.0f;
    float height = 1920.0f;
};

// Turns screen pixels into canvas units: 2160 x 3840 pixels at a scale factor of 2 give 1080 x
// 1920. Without a canvas one unit is one pixel, and the lower limits keep later divisions away
// from zero.
CanvasSize SizeOf(const engine::Canvas* canvas) {
    const float scale = canvas ? std::max(canvas->scaleFactor(), 1e-6f) : 1.0f;
    return {static_cast<float>(std::max(1, engine::Screen::width())) / scale,
            static_cast<float>(std::max(1, engine::Screen::height())) / scale};
}

// A square screen counts as portrait.
bool Landscape() { return engine::Screen::width() > engine::Screen::height(); }

// In landscape the sheet keeps its height in canvas units but is scaled to fit under the header.
float SheetScale(const CanvasSize& size, float sheet, float header, float close) {
    if (!Landscape()) return 1.0f;
    // With a canvas 1080 high, a header of 420, a close height of 110 and a sheet of 990, this is
    // 550 / 1100 = 0.5. The upper limit keeps a short sheet from being enlarged.
    return std::clamp((size.height - header - close) / (sheet + close), 0.3f, 1.0f);
}

float SheetHeight(const PanelRoom* panel) { return panel ? panel->OpenHeight() : PanelRoom::kMaxHeight; }

}  // namespace

void RoomPanelFraming::OnEnable() { Fit(); }

void RoomPanelFraming::LateUpdate() {
    // Again when the window changes or the sheet grows or shrinks for what it shows.
    if (engine::Screen::width() != fittedWidth_ || engine::Screen::height() != fittedHeight_ ||
        SheetHeight(panel.get()) != fittedSheet_)
        Fit();
}

void RoomPanelFraming::Fit() {
    fittedWidth_ = engine::Screen::width();
    fittedHeight_ = engine::Screen::height();
    fittedSheet_ = SheetHeight(panel.get());
    LayOutSheet();
    FrameSpot();
}

void RoomPanelFraming::LayOutSheet() {
    engine::RectTransform* sheet = panel ? panel->rectUI.get() : nullptr;
    if (!sheet) return;
    const CanvasSize size = SizeOf(canvas.get());
    const float scale = SheetScale(size, SheetHeight(panel.get()), headerHeight, closeHeight);
    if (Landscape()) {
        sheet->SetAnchors({landscapeLeft, 0}, {1, 0});
        // The pivot is the corner the scaling shrinks towards, so a smaller sheet stays against
        // the right and bottom edges and frees room on its left.
        sheet->SetPivot({1, 0});
    } else {
        sheet->SetAnchors({0, 0}, {1, 0});
        sheet->SetPivot({0.5f, 0});
    }
    sheet->transform()->SetLocalScale({scale, scale, 1});
}

engine::Rect RoomPanelFraming::FreeViewport() const {
    const CanvasSize size = SizeOf(canvas.get());
    const float sheet = SheetHeight(panel.get());
    const float scale = SheetScale(size, sheet, headerHeight, closeHeight);
    const float top = std::clamp(1.0f - headerHeight / size.height, 0.1f, 1.0f);
    if (Landscape()) {
        // The sheet's left edge after scaling: with landscapeLeft 0.42 and scale 0.5 its width
        // falls from 0.58 to 0.29 of the screen, so the free part ends at 0.71.
        const float right = std::clamp(1.0f - (1.0f - landscapeLeft) * scale, 0.1f, 1.0f);
        return engine::Rect(0, 0, right, top);
    }
    // A sheet of 850 plus 110 on a canvas 1920 high gives 0.5. The upper limit leaves at least a
    // twentieth of the screen's height free, so the rectangle never turns empty or negative.
    const float bottom = std::clamp((sheet + closeHeight) / size.height, 0.0f, top - 0.05f);
    return engine::Rect(0, bottom, 1, top - bottom);
}

void RoomPanelFraming::FrameSpot() {
    Scripts::UI::MenuGame* menu = Scripts::UI::MenuGame::instance.get();
    Scripts::UI::Controller::CameraController* rig = menu ? menu->cameraController.get() : nullptr;
    const engine::Transform* views = menu ? menu->cameraParent.get() : nullptr;
    if (!rig || !views || !panel) return;
    // The first active child that carries a VirtualCamera is taken as the view; without one the
    // rig stays where it is.
    const engine::VirtualCamera* view = nullptr;
    for (int i = 0; i < views->childCount() && !view; ++i)
        if (views->GetChild(i)->gameObject()->activeSelf())
            view = views->GetChild(i)->gameObject()->GetComponent<engine::VirtualCamera>();
    if (!view) return;

    // The view rides on the rig: for a rig at r it stands at r + offset, looking along forward.
    const engine::Transform* at = view->transform();
    const Vector3 offset = at->position() - rig->transform()->position();
    const Vector3 forward = at->forward(), right = at->right(), up = at->up();
    // Half the height seen at distance 1; multiplied by a depth, and by the aspect for the width,
    // it turns screen shares into metres.
    const float tanHalf = std::tan(view->fieldOfView * 0.5f * engine::Mathf::Deg2Rad);
    const float aspect = static_cast<float>(std::max(1, engine::Screen::width())) /
                         static_cast<float>(std::max(1, engine::Screen::height()));
    const engine::Rect free = FreeViewport();
    // As far as the view's own distance, or farther when the free part is too small for a room.
    const float viewDepth = std::max(Vector3::Dot(-offset, forward), 1.0f);
    // The smaller side of the free part at distance 1, so the room fits both ways. For a 60 degree
    // view on a 1080 x 1920 screen with 0.28 of the height free, it is about 0.32, and a roomSpan
    // of 5.5 needs a depth of about 17.
    const float across = std::min(free.height * 2.0f * tanHalf, free.width * 2.0f * tanHalf * aspect);
    const float depth = std::max(viewDepth, roomSpan / std::max(across, 1e-3f));
    // The middle of the free part on a scale from -1 to 1, where 0 is the screen's centre. A free
    // part from 0.5 to 0.78 of the height has its middle at about 0.28.
    const float ndcX = (free.x + free.width * 0.5f) * 2.0f - 1.0f;
    const float ndcY = (free.y + free.height * 0.5f) * 2.0f - 1.0f;
    const Vector3 spot = panel->buildingPos + Vector3(0, middleHeight, 0);
    // The way from the view to the point seen at that middle at the chosen depth. Taking it and
    // the offset from the spot gives the rig's place; this holds because the rig is moved, not
    // turned.
    const Vector3 fromCamera = forward * depth + right * (ndcX * depth * tanHalf * aspect) + up * (ndcY * depth * tanHalf);
    rig->MoveToPos(spot - fromCamera - offset, false);
}

}  // namespace app
