#pragma once
// Pictures on the creator's hair and outfit cards, drawn by the game's own renderer: once, the
// first time the creator shows with its cards built, each hair style is put on the model being
// edited and photographed at the head from a three-quarter view (so styles that look alike from
// the front, a short cut and a ponytail, are told apart), and each outfit on the whole figure;
// then the model gets back what it wore. A run that draws nothing (headless) keeps the numbered
// cards. Owns the pictures' textures; the camera is an inactive scene object.
#include <memory>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/render/Camera.h"
#include "engine/render/Sprite.h"
#include "src/characters/CharacterCreator.h"

namespace Scripts::Player {

class CardPictures : public engine::Cloneable<CardPictures> {
public:
    static constexpr int kPictureSize = 160;
    static constexpr const char* kPictureName = "Picture";

    engine::Ref<CharacterCreator> creator;
    // On an inactive object, so it never draws into the frame; its field of view, background and
    // clip planes are the pictures' look, its place is chosen for each picture.
    engine::Ref<engine::Camera> pictureCamera;
    int pictureSize = kPictureSize;

    // Draws every hair and outfit card's picture once; the number drawn (0 when nothing can draw,
    // the cards are not built yet or they were drawn before).
    int DrawPictures();
    bool drawn() const { return drawn_; }

    void LateUpdate() override;

private:
    enum class Shot { Head, Figure };
    // Photographs the model as it is now into a card's picture; false when nothing was drawn.
    bool Photograph(PlayerCustomize& model, Shot shot, engine::GameObject& card);

    bool drawn_ = false;
    bool reported_ = false;
    std::vector<std::shared_ptr<engine::Sprite>> pictures_;
};

}  // namespace Scripts::Player
