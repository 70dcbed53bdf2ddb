/*
 * Builds a full-screen picture view once, leaves it hidden, and wires two ways into it. Save and
 * Close call the viewer's own methods, while the picture inside the message bubble template gets a
 * button that calls Open on a ButtonViewImage beside it. The listeners are added as persistent
 * ones and hold their targets through engine::Ref.
 */
#include "app/scenes/ImageViewer.h"

#include "engine/core/GameObject.h"
#include "src/conversation/ButtonViewImage.h"
#include "src/conversation/MessageText.h"

namespace app {

using engine::Button;
using engine::RectTransform;
using Scripts::UI::ButtonViewImage;
using Scripts::UI::PanelViewImage;
using ButtonStyle = UiKit::ButtonStyle;

PanelViewImage* ImageViewer::Build(const UiKit& ui, engine::Transform* canvas, engine::Transform* templates,
                                   platform::device::Gallery* gallery) {
    engine::Image* backdrop = ui.Backdrop("panelImage", canvas);
    backdrop->color = engine::Color(0.06f, 0.07f, 0.09f, 0.92f);
    RectTransform* rectUI = UiKit::Fill("rectUI", backdrop->transform());
    auto* viewer = backdrop->gameObject()->AddComponent<PanelViewImage>();
    viewer->rectUI = rectUI;
    viewer->gallery = gallery;

    // The picture keeps its shape in the screen above Save and Close, as large as that allows
    // (the reference layout's width across a portrait window, the height left in a landscape
    // one), so the buttons never stand on it.
    constexpr float kAboveButtons = 160 + UiKit::kButtonHeight + 40, kTop = 60, kSides = 40;
    // The rectangle stretches with its parent, so the negative size is a margin: 40 at either
    // side, kAboveButtons below and 60 above. Shrinking alone would centre the picture, so it is
    // also moved up by half the difference, which puts its lower edge exactly kAboveButtons from
    // the bottom.
    RectTransform* picture = UiKit::Rect("imageContent", rectUI, {0, 0}, {1, 1}, {0.5f, 0.5f},
                                         {-2 * kSides, -(kAboveButtons + kTop)}, {0, (kAboveButtons - kTop) / 2});
    viewer->imageContent = picture->gameObject()->AddComponent<engine::Image>();
    viewer->imageContent->preserveAspect = true;

    // Both buttons are anchored to the bottom centre. Save grows rightwards from +20 and Close
    // leftwards from -20, which leaves a gap of 40 between them.
    Button* save = ui.MakeButton(UiKit::Rect("btnSaveImage", rectUI, {0.5f, 0}, {0.5f, 0}, {0, 0}, {420, UiKit::kButtonHeight}, {20, 160}),
                                 "Save", ButtonStyle::Primary);
    Button* close = ui.MakeButton(UiKit::Rect("btnClose", rectUI, {0.5f, 0}, {0.5f, 0}, {1, 0}, {420, UiKit::kButtonHeight}, {-20, 160}),
                                  "Close", ButtonStyle::Secondary);
    viewer->btnSaveImage = save;
    save->onClick.AddPersistentListener(engine::Ref<PanelViewImage>(viewer), &PanelViewImage::SaveImage);
    close->onClick.AddPersistentListener(engine::Ref<PanelViewImage>(viewer), &PanelViewImage::Close);
    backdrop->gameObject()->SetActive(false);

    // With no templates, no such prefab or no picture in it, the viewer is still built and
    // returned, but no bubble opens it.
    engine::Transform* prefab = templates ? templates->Find("otherMessageImagePrefab") : nullptr;
    Varnel::MessageText* picturePrefab = prefab ? prefab->gameObject()->GetComponent<Varnel::MessageText>() : nullptr;
    if (picturePrefab && picturePrefab->textImage) {
        engine::Image* bubblePicture = picturePrefab->textImage.get();
        auto* button = bubblePicture->gameObject()->AddComponent<Button>();
        button->targetGraphic = bubblePicture;
        auto* open = bubblePicture->gameObject()->AddComponent<ButtonViewImage>();
        open->image = bubblePicture;
        button->onClick.AddPersistentListener(engine::Ref<ButtonViewImage>(open), &ButtonViewImage::Open);
    }
    return viewer;
}

}  // namespace app
