#include "src/characters/CardPictures.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/OffscreenRender.h"
#include "engine/render/RenderTexture.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "src/characters/CardSlider.h"
#include "src/characters/PlayerCustomize.h"

namespace Scripts::Player {

using engine::GameObject;
using engine::Vector3;

namespace {

// The picture inside a card: a child image filling the card inside its ring, made on first use.
engine::Image* PictureOf(GameObject& card) {
    if (engine::Transform* existing = card.transform()->Find(CardPictures::kPictureName))
        return existing->gameObject()->GetComponent<engine::Image>();
    GameObject* child = GameObject::Create(CardPictures::kPictureName, card.transform());
    auto* rect = child->AddComponent<engine::RectTransform>();
    rect->SetAnchors({0, 0}, {1, 1});
    rect->SetSizeDelta({-8, -8});
    auto* image = child->AddComponent<engine::Image>();
    image->preserveAspect = true;
    image->raycastTarget = false;
    // Drawn under the card's ring, which follows it in sibling order.
    child->transform()->SetSiblingIndex(0);
    return image;
}

// The cards of a carousel, each named by its index in the catalogue.
std::vector<std::pair<int, GameObject*>> Cards(const varnel::UI::CardSlider* slider) {
    std::vector<std::pair<int, GameObject*>> cards;
    const engine::Transform* content = slider ? slider->content.get() : nullptr;
    if (!content) return cards;
    for (int i = 0; i < content->childCount(); ++i) {
        GameObject* card = content->GetChild(i)->gameObject();
        try {
            std::size_t used = 0;
            const int index = std::stoi(card->name, &used);
            if (used == card->name.size()) cards.emplace_back(index, card);
        } catch (const std::exception&) {
        }
    }
    return cards;
}

}  // namespace

void CardPictures::LateUpdate() {
    if (!drawn_) DrawPictures();
}

bool CardPictures::Photograph(PlayerCustomize& model, Shot shot, GameObject& card) {
    engine::Camera& camera = *pictureCamera;
    engine::Transform* body = model.transform();
    const Vector3 head = model.headPos ? model.headPos->position() : body->position() + Vector3(0, 1.2f, 0);
    const Vector3 forward = body->forward(), right = body->right(), up = Vector3::up;
    Vector3 target, eye;
    if (shot == Shot::Head) {
        // Nearly in profile, a little from the front: a ponytail, buns or long
        // hair show beside the face instead of hiding behind it.
        // The head marker stands above the crown; the face is below it.
        target = head - up * 0.34f - forward * 0.08f;
        eye = target + (forward * 0.3f + right * 1.0f + up * 0.2f).Normalized() * 1.6f;
    } else {
        const Vector3 feet = body->position();
        target = feet + (head - feet) * 0.55f;
        eye = target + (forward * 0.9f + right * 0.42f + up * 0.1f).Normalized() * 2.6f;
    }
    camera.transform()->SetPosition(eye);
    camera.transform()->LookAt(target);
    auto texture = std::make_shared<engine::RenderTexture>(pictureSize, pictureSize);
    texture->name = "card_" + card.name;
    camera.targetTexture = texture;
    const engine::Result<void> done = camera.Render(model.gameObject());
    camera.targetTexture = nullptr;
    if (!done) {
        engine::LogWarning("card pictures: card " + card.name + " could not be drawn (" + done.error().text + ")");
        return false;
    }
    auto sprite = engine::Sprite::Create(texture->texture());
    sprite->name = texture->name;
    if (engine::Image* picture = PictureOf(card)) picture->sprite = sprite;
    // The number stays for scripts and tests, hidden behind the picture.
    if (auto* label = card.GetComponentInChildren<engine::Text>(true)) label->gameObject()->SetActive(false);
    pictures_.push_back(std::move(sprite));
    return true;
}

int CardPictures::DrawPictures() {
    if (drawn_) return 0;
    CharacterCreator* editor = creator.get();
    PlayerCustomize* model = CharacterCreator::PreviewModel();
    const auto* catalogue = editor ? editor->customizeAble.get() : nullptr;
    if (!editor || !model || !catalogue || !pictureCamera) return 0;
    const auto hairCards = Cards(editor->hairTypeSlider.get());
    const auto outfitCards = Cards(editor->outfitsSlider.get());
    // The carousels fill when the creator starts; until then there is nothing to draw on.
    if (hairCards.empty() && outfitCards.empty()) return 0;
    drawn_ = true;
    if (!engine::OffscreenRender::Available()) {
        if (!reported_) engine::Log("card pictures: this run draws nothing, so the cards keep their numbers");
        reported_ = true;
        return 0;
    }
    int count = 0;
    const auto& styles = catalogue->hairObjects;
    for (const auto& [index, card] : hairCards) {
        if (index < 0 || index >= static_cast<int>(styles.size())) continue;
        model->LoadHair(styles[static_cast<std::size_t>(index)].get());
        count += Photograph(*model, Shot::Head, *card) ? 1 : 0;
    }
    const auto& outfits = catalogue->bodyObjects;
    for (const auto& [index, card] : outfitCards) {
        if (index < 0 || index >= static_cast<int>(outfits.size())) continue;
        model->LoadBody(outfits[static_cast<std::size_t>(index)]);
        count += Photograph(*model, Shot::Figure, *card) ? 1 : 0;
    }
    // Back to what the player had chosen; nothing was drawn into a frame in between.
    if (editor->hairIndex >= 0 && editor->hairIndex < static_cast<int>(styles.size()))
        model->LoadHair(styles[static_cast<std::size_t>(editor->hairIndex)].get());
    if (editor->outfitIndex >= 0 && editor->outfitIndex < static_cast<int>(outfits.size()))
        model->LoadBody(outfits[static_cast<std::size_t>(editor->outfitIndex)]);
    engine::Log("card pictures: " + std::to_string(count) + " drawn");
    return count;
}

}  // namespace Scripts::Player
