/*
 * Moves the parts of the chat window between a wide and a tall placement and keeps its pictures
 * small enough for the list. Every LateUpdate compares the screen's shape with the one last
 * placed, and places the parts only on a change. Picture sizes are worked out every frame, after
 * the placing, since that can alter the list's height.
 */
#include "app/scenes/ChatFraming.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/render/Screen.h"
#include "src/conversation/MessageText.h"

namespace app {

namespace {

// Below this a picture is too small to make out; the list is then scrolled instead.
constexpr float kSmallestPicture = 160.0f;

void Apply(engine::RectTransform& rect, const ChatFraming::Placement& at) {
    rect.SetAnchors(at.anchorMin, at.anchorMax);
    rect.SetPivot(at.pivot);
    rect.SetSizeDelta(at.size);
    rect.SetAnchoredPosition(at.position);
}

void Fit(engine::LayoutElement& picture, float side) {
    // Leaves the element untouched when the size already fits, as this runs every frame.
    if (picture.preferredWidthValue == side && picture.preferredHeightValue == side) return;
    picture.preferredWidthValue = side;
    picture.preferredHeightValue = side;
}

}  // namespace

float ChatFraming::PictureSide(float viewHeight, float chrome, float largest) {
    // With chrome 100 and largest 400, a view of 450 gives 350 and one of 200 gives 160. The inner
    // min keeps the lower bound from passing the upper, which std::clamp requires.
    return std::clamp(viewHeight - chrome, std::min(kSmallestPicture, largest), largest);
}

void ChatFraming::OnEnable() {
    // Matches neither shape, so the parts are placed afresh on each enable.
    placedWide_ = -1;
    LateUpdate();
}

void ChatFraming::LateUpdate() {
    const int wide = engine::Screen::width() > engine::Screen::height() ? 1 : 0;
    if (wide != placedWide_) Place(wide == 1);
    FitPictures();
}

void ChatFraming::Place(bool wide) {
    placedWide_ = wide ? 1 : 0;
    for (const Part& part : parts)
        if (engine::RectTransform* rect = part.rect.get()) Apply(*rect, wide ? part.wide : part.tall);
}

void ChatFraming::FitPictures() {
    const engine::RectTransform* list = view.get();
    if (!list) return;
    const float side = PictureSide(list->rect().height, bubbleChrome, pictureSide);
    if (engine::LayoutElement* picture = templatePicture.get()) Fit(*picture, side);
    const engine::Transform* bubbles = content.get();
    if (!bubbles) return;
    // Only the bubbles in view are live, so this is a handful a frame.
    for (int i = 0; i < bubbles->childCount(); ++i) {
        const auto* message = bubbles->GetChild(i)->gameObject()->GetComponent<Varnel::MessageText>();
        engine::Image* image = message ? message->textImage.get() : nullptr;
        if (auto* picture = image ? image->gameObject()->GetComponent<engine::LayoutElement>() : nullptr) Fit(*picture, side);
    }
}

}  // namespace app
