#pragma once
// The room panel's pictures of the room templates, drawn by the game's own renderer: each
// template once, offscreen, by a camera that looks at it the way the house view looks at a room,
// the first time the building screen opens. The drawn pictures then stand in for the templates'
// painted ones (ObjectItem::itemSprite) for the rest of the run; a run that draws nothing
// (headless) keeps the painted ones. Owns nothing but the drawn pictures' list; the camera is a
// scene object.
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/render/Camera.h"
#include "engine/render/Sprite.h"
#include "src/world/ObjectItem.h"

namespace Scripts::Data {
struct ItemsAble;
}  // namespace Scripts::Data

namespace Scripts::UI::Build {

class RoomPictures : public engine::Cloneable<RoomPictures> {
public:
    static constexpr int kPictureSize = 256;

    // The room catalogue the pictures are drawn of: the game state keeper's (src/game, above this
    // folder), which the keeper lends when it wakes. Unset, or without a catalogue, nothing is drawn.
    static inline std::function<const Scripts::Data::ItemsAble*()> catalogue;

    // Scene settings. The camera stands on an inactive object, so it never draws into the frame;
    // its rotation, field of view, background and clip planes are the pictures' look, and only
    // its position is chosen here, for each room.
    engine::Ref<engine::Camera> pictureCamera;
    int pictureSize = kPictureSize;
    // Share of the picture's side kept clear on every side of the room.
    float margin = 0.05f;

    // Draws the pictures of the keeper's room templates that have none drawn yet and hands them
    // to the templates; after the first call nothing is drawn again. The number drawn by this call.
    int DrawPictures();
    // The drawn picture of a template, or null (not drawn, or nothing could draw it).
    std::shared_ptr<engine::Sprite> PictureOf(const Scripts::World::ObjectItem& room) const;

    // Puts the camera where it sees the whole of `room` (every renderer in its tree, active or
    // not), centred, with `margin` kept clear, looking along the camera's own forward.
    void Frame(engine::Camera& camera, const engine::GameObject& room) const;

    void OnEnable() override;

private:
    bool tried_ = false;
    std::vector<std::pair<engine::Ref<Scripts::World::ObjectItem>, std::shared_ptr<engine::Sprite>>> pictures_;
};

}  // namespace Scripts::UI::Build
