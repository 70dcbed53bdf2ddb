#include "app/scenes/CreatorScreen.h"

#include <functional>
#include <string>
#include <vector>

#include "app/assets/characters/CharacterAssets.h"
#include "app/assets/rooms/RoomAssets.h"
#include "app/scenes/CreatorFraming.h"
#include "app/scenes/CreatorLayout.h"
#include "app/scenes/GameVoice.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/ui/ColorPicker.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/ToggleGroup.h"
#include "engine/ui/UISprites.h"
#include "src/characters/CardPictures.h"
#include "src/characters/CardSlider.h"
#include "src/characters/ScrollControl.h"
#include "src/characters/ToggleCard.h"
#include "src/conversation/MemoryFold.h"

namespace app {

using engine::Button;
using engine::Color;
using engine::GameObject;
using engine::Image;
using engine::RectTransform;
using engine::Transform;
using engine::Vector2;
using Scripts::Player::CharacterCreator;
using varnel::UI::CardSlider;
using ButtonStyle = UiKit::ButtonStyle;

namespace {

// The sheet's content is laid out on a 1080 x 900 board, in units from its top-left corner.
constexpr float kBoardWidth = 1080.0f;
constexpr float kCardSize = 84.0f;
constexpr int kCaptionSize = 30;
const Color kWell{0.93f, 0.92f, 0.90f, 1.0f};

// What a card shows: a colour (its face is the colour) or a number (a label on a plain face).
enum class CardFace { Colour, Number };

// The line the voice test says, spoken with the game's voice once the scene is up.
constexpr const char* kTestLine = "Hello! This is how I sound.";

// Anchors and pivot all sit at the top-left corner, so x and y give the distance from the parent's
// corner to the child's. Callers count y downwards while the engine's axis points up, hence the
// minus: y = 64 is stored as -64.
RectTransform* Place(const std::string& name, Transform* parent, float x, float y, float width, float height) {
    return UiKit::Rect(name, parent, {0, 1}, {0, 1}, {0, 1}, {width, height}, {x, -y});
}

RectTransform* Centered(const std::string& name, Transform* parent, Vector2 size) {
    return UiKit::Rect(name, parent, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, size);
}

// Sliced drawing keeps the sprite's corners at their size and stretches only the middle, so one
// rounded sprite serves wells, cards and fields of different sizes. The new Image is returned so
// that callers can go on to change its fill or raycast settings.
Image* Sliced(RectTransform* rect, const std::shared_ptr<engine::Sprite>& sprite, Color color) {
    auto* image = rect->gameObject()->AddComponent<Image>();
    image->sprite = sprite;
    image->type = Image::Type::Sliced;
    image->color = color;
    return image;
}

// The callable has its own template type because T cannot be deduced from a lambda through
// std::function<void(T*)>; the conversion is made here instead. The target is held as a Ref rather
// than as a raw pointer.
template <class T, class F>
void OnClick(Button* button, T* target, F call) {
    button->onClick.AddPersistentListener(engine::Ref<T>(target), std::function<void(T*)>(call));
}

class Builder {
public:
    Builder(const UiKit& ui, Transform* templates) : ui_(ui), templates_(templates) {}

    void Caption(Transform* board, const std::string& text, float x, float y, float width) const {
        ui_.Label(Place("Caption", board, x, y, width, 40), text, kCaptionSize, engine::TextAnchor::MiddleLeft,
                  UiKit::kInkSoft, engine::FontStyle::Bold);
    }

    // A card template: a rounded face (its own Image shows the colour of a colour card) with a
    // ring that shows while the card is on, and for numbered cards a label.
    GameObject* CardTemplate(const std::string& name, CardFace face) const {
        const bool numbered = face == CardFace::Number;
        RectTransform* card = UiKit::Rect(name, templates_, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {kCardSize, kCardSize});
        // White is the neutral tint, so a colour card's face can later show a colour unaltered; a
        // numbered card gets the panel colour as a background for its label.
        Sliced(card, rounded_, numbered ? UiKit::kPanel : Color::white);
        auto* toggle = card->gameObject()->AddComponent<engine::Toggle>();
        if (numbered)
            ui_.Label(UiKit::Fill("Label", card), "", 40, engine::TextAnchor::MiddleCenter, UiKit::kInk,
                      engine::FontStyle::Bold);
        Image* ring = Sliced(UiKit::Fill("Selected", card, -6), ring_, UiKit::kAccent);
        ring->fillCenter = false;
        // A thin ring: the sliced border drawn at a third of the sprite's corner size.
        ring->pixelsPerUnitMultiplier = 3.0f;
        // The ring is decoration lying over the card, so it stays out of raycasts and presses land
        // on the card's own face.
        ring->raycastTarget = false;
        toggle->graphic = ring;
        card->gameObject()->AddComponent<varnel::UI::ToggleCard>();
        return card->gameObject();
    }

    // A carousel in a rounded well: previous and next buttons at its ends and, between them, a
    // clipped window whose drags step the cards.
    CardSlider* Carousel(const std::string& name, Transform* board, float x, float y, float width, float height) const {
        RectTransform* frame = Place(name, board, x, y, width, height);
        Sliced(frame, rounded_, kWell);
        auto* slider = frame->gameObject()->AddComponent<CardSlider>();
        // Smaller steps than the default, so the neighbours of the selected card stay in the well.
        slider->space = 92.0f;
        slider->speed = 3.0f;
        // The anchors put one arrow at the middle of the frame's left edge and the other at the
        // middle of its right edge; the slider then gets both, so it can react to them.
        Button* previous = ArrowButton("btnPrevious", frame, {0, 0.5f}, "\u2039");
        Button* next = ArrowButton("btnNext", frame, {1, 0.5f}, "\u203A");
        slider->buttonPrevious = previous;
        slider->buttonNext = next;
        // The window stretches with the frame but is two arrow widths narrower, which leaves each
        // button its own strip. A frame 320 wide gives 320 - 96 = 224 for the cards, with 48 free
        // at each end.
        RectTransform* window = UiKit::Rect("Window", frame, {0, 0}, {1, 1}, {0.5f, 0.5f}, {-2 * kArrowWidth, 0});
        window->gameObject()->AddComponent<engine::RectMask2D>();
        auto* scroll = window->gameObject()->AddComponent<varnel::UI::ScrollControl>();
        scroll->cardSlider = slider;
        // One card per 100 pixels of drag on a phone-sized screen.
        scroll->speed = 2.0f;
        // A point of zero size at the window's centre, so a card centred on it stands in the
        // middle of the well whatever the window's width.
        RectTransform* content = Centered("content", window, {0, 0});
        content->gameObject()->AddComponent<engine::ToggleGroup>();
        slider->content = content;
        return slider;
    }

    // The swatch is a sibling of the picker on the board, not its child, and starts 20 units past
    // the picker's 340 width. Together they span 360 + 90 = 450, so the pair that starts at x = 30
    // ends at 480, clear of the second pair at 570.
    engine::ColorPicker* Picker(const std::string& name, Transform* board, float x, float y) const {
        RectTransform* rect = Place(name, board, x, y, 340, 170);
        auto* picker = rect->gameObject()->AddComponent<engine::ColorPicker>();
        picker->markerSize = 22.0f;
        picker->spacing = 14.0f;
        RectTransform* swatch = Place(name + "Result", board, x + 360, y, 90, 90);
        picker->resultSwatch = Sliced(swatch, rounded_, Color::white);
        return picker;
    }

    // Makes one row: a caption 206 wide, then the slider from x + 210 to x + 450. The slider is
    // put together from separate rectangles for track, fill and knob, which the Slider component
    // is given at the end.
    engine::Slider* MakeSlider(const std::string& name, const std::string& caption, Transform* board, float x, float y,
                               float min, float max, float start) const {
        ui_.Label(Place(name + "Label", board, x, y, 206, 56), caption, kCaptionSize, engine::TextAnchor::MiddleLeft);
        RectTransform* rect = Place(name, board, x + 210, y + 3, 240, 50);
        // The slider's own rectangle catches the press; the track and knob are drawn inside it.
        Image* hit = rect->gameObject()->AddComponent<Image>();
        // Alpha 0 keeps the rectangle unseen while it still takes raycasts. It is the slider's
        // only raycast target, since the track, fill, knob and dot all switch theirs off; the
        // touch area is therefore 50 high, not just the 12 of the track.
        hit->color = Color(1, 1, 1, 0);
        RectTransform* track = UiKit::Rect("Background", rect, {0, 0.5f}, {1, 0.5f}, {0.5f, 0.5f}, {-20, 12});
        Sliced(track, roundedSmall_, UiKit::kSecondary)->raycastTarget = false;
        // Has the same geometry as the track, so the fill drawn inside it lies exactly over the
        // track.
        RectTransform* fillArea = UiKit::Rect("Fill Area", rect, {0, 0.5f}, {1, 0.5f}, {0.5f, 0.5f}, {-20, 12});
        RectTransform* fill = UiKit::Rect("Fill", fillArea, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0});
        Sliced(fill, roundedSmall_, UiKit::kAccent)->raycastTarget = false;
        // Narrower than the slider by 40, the width of the knob: a knob centre moving along it
        // stays between 20 and 220 of the 240 units, and the knob does not stick out at either
        // end. The knob's height is 50 - 10 = 40, which keeps it round.
        RectTransform* handleArea = UiKit::Rect("Handle Slide Area", rect, {0, 0}, {1, 1}, {0.5f, 0.5f}, {-40, 0});
        RectTransform* handle = UiKit::Rect("Handle", handleArea, {0, 0}, {0, 1}, {0.5f, 0.5f}, {40, -10});
        Image* knob = handle->gameObject()->AddComponent<Image>();
        knob->sprite = circle_;
        knob->color = Color::white;
        knob->raycastTarget = false;
        Image* dot = UiKit::Fill("Dot", handle, 10)->gameObject()->AddComponent<Image>();
        dot->sprite = circle_;
        dot->color = UiKit::kAccent;
        dot->raycastTarget = false;
        auto* slider = rect->gameObject()->AddComponent<engine::Slider>();
        slider->targetGraphic = knob;
        slider->fillRect = fill;
        slider->handleRect = handle;
        // The limits go in before the start value, so that the value is set against its final
        // range. The start is set without notifying, because it is not a change made by the
        // player.
        slider->SetMinValue(min);
        slider->SetMaxValue(max);
        slider->SetValueWithoutNotify(start);
        return slider;
    }

    engine::InputField* Field(const std::string& name, Transform* board, float x, float y, float width,
                              const std::string& hint, int limit) const {
        RectTransform* rect = Place(name, board, x, y, width, 86);
        Sliced(rect, roundedSmall_, Color::white);
        // Uses the same sprite as the white face with its middle left undrawn, so just the border
        // shows. It is created before the two texts, which are therefore drawn over it, and it
        // lets presses through to the face.
        Image* outline = Sliced(UiKit::Fill("Outline", rect), roundedSmall_, UiKit::kSecondary);
        outline->fillCenter = false;
        outline->raycastTarget = false;
        // The hint and the typed text have the same inset, size and alignment, so the text does
        // not jump when the first character replaces the hint.
        engine::Text* placeholder = ui_.Label(UiKit::Fill("Placeholder", rect, 22), hint, 36,
                                              engine::TextAnchor::MiddleLeft, UiKit::kInkSoft);
        engine::Text* text = ui_.Label(UiKit::Fill("Text", rect, 22), "", 36, engine::TextAnchor::MiddleLeft);
        auto* field = rect->gameObject()->AddComponent<engine::InputField>();
        field->textComponent = text;
        field->placeholder = placeholder;
        field->characterLimit = limit;
        return field;
    }

    // A box of several lines: text from its top-left corner, wrapped, a new line on Return.
    engine::InputField* TextBox(const std::string& name, Transform* parent, float x, float y, float width, float height,
                                const std::string& hint, int limit) const {
        engine::InputField* field = Field(name, parent, x, y, width, hint, limit);
        auto* rect = static_cast<RectTransform*>(field->transform());
        rect->SetSizeDelta({width, height});
        for (engine::Text* label : {field->textComponent.get(), static_cast<engine::Text*>(field->placeholder.get())}) {
            label->alignment = engine::TextAnchor::UpperLeft;
            label->fontSize = kCaptionSize;
            label->horizontalOverflow = engine::HorizontalWrapMode::Wrap;
            label->rectTransform()->SetSizeDelta({-44, -32});
        }
        field->lineType = engine::InputField::LineType::MultiLineNewline;
        return field;
    }

private:
    static constexpr float kArrowWidth = 48.0f;

    // The anchor serves as the pivot too, which pins the button inside the frame: {0, 0.5} lines
    // up the two left edges and {1, 0.5} the two right ones. At 80 high in a frame of 112, it
    // leaves 16 free above and below.
    Button* ArrowButton(const std::string& name, Transform* frame, Vector2 anchor, const char* arrow) const {
        RectTransform* rect = UiKit::Rect(name, frame, anchor, anchor, anchor, {kArrowWidth, 80});
        Image* image = rect->gameObject()->AddComponent<Image>();
        // The invisible image gives the button a press area of 48 by 80, larger than the thin
        // arrow drawn on it.
        image->color = Color(1, 1, 1, 0);
        auto* button = rect->gameObject()->AddComponent<Button>();
        ui_.Label(UiKit::Fill("Text", rect), arrow, 60, engine::TextAnchor::MiddleCenter, UiKit::kInkSoft,
                  engine::FontStyle::Bold);
        return button;
    }

    const UiKit& ui_;
    Transform* templates_;
    std::shared_ptr<engine::Sprite> rounded_ = engine::UISprites::RoundedRect(20);
    std::shared_ptr<engine::Sprite> roundedSmall_ = engine::UISprites::RoundedRect(12);
    std::shared_ptr<engine::Sprite> ring_ = engine::UISprites::RoundedRect(26);
    std::shared_ptr<engine::Sprite> circle_ = engine::UISprites::Circle(64);
};

}  // namespace

CharacterCreator* BuildCreatorScreen(const UiKit& ui, engine::Canvas* canvas, Transform* templates,
                                     std::shared_ptr<const Scripts::Data::CharacterCustomizeAble> catalogue,
                                     engine::VirtualCamera* closeUp, const GameServices& services) {
    using Assets = assets::CharacterAssets;
    Builder build(ui, templates);

    // A sheet along the bottom of a portrait screen (the right of a landscape one) whose height
    // grows from 0 to the open size; the board inside hangs from its top edge, so it rises with it.
    RectTransform* sheet =
        UiKit::Rect("characterCreator", canvas->transform(), {0, 0}, {1, 0}, {0.5f, 0}, CharacterCreator::kOpenSize);
    ui.Panel(sheet);
    sheet->gameObject()->AddComponent<engine::RectMask2D>();
    auto* layout = sheet->gameObject()->AddComponent<CreatorLayout>();
    layout->canvas = canvas;
    layout->openHeight = CharacterCreator::kOpenSize.y;
    auto* creator = sheet->gameObject()->AddComponent<CharacterCreator>();
    creator->rectUI = sheet;
    creator->customizeAble = std::move(catalogue);
    Transform* board = UiKit::Rect("Content", sheet, {0.5f, 1}, {0.5f, 1}, {0.5f, 1},
                                   {kBoardWidth, CharacterCreator::kOpenSize.y});

    creator->toggleCardColorPrefab = build.CardTemplate("toggleCardColorPrefab", CardFace::Colour);
    creator->toggleCardIndexPrefab = build.CardTemplate("toggleCardIndexPrefab", CardFace::Number);
    const char* carouselNames[] = {"skinColorSlider", "hairTypeSlider", "outfitsSlider"};
    const char* carouselCaptions[] = {"Skin", "Hair style", "Outfit"};
    CardSlider* carousels[3];
    for (int i = 0; i < 3; ++i) {
        const float x = 30 + i * 350.0f;
        build.Caption(board, carouselCaptions[i], x + 6, 22, 300);
        carousels[i] = build.Carousel(carouselNames[i], board, x, 64, 320, 112);
    }
    creator->skinColorSlider = carousels[0];
    creator->hairTypeSlider = carousels[1];
    creator->outfitsSlider = carousels[2];

    build.Caption(board, "Hair colour", 36, 194, 400);
    build.Caption(board, "Eye colour", 576, 194, 400);
    creator->hairColorPicker = build.Picker("hairColorPicker", board, 30, 236);
    creator->eyeColorPicker = build.Picker("eyeColorPicker", board, 570, 236);
    creator->colorHair = Assets::kStartHairColor;
    creator->colorEye = Assets::kStartEyeColor;

    // The face weights run over the range the character's shapes are made for; the pitch stays
    // within what still sounds like a voice.
    struct SheetSlider {
        engine::Ref<engine::Slider> CharacterCreator::*field;
        const char* name;
        const char* caption;
    };
    const SheetSlider face[] = {
        {&CharacterCreator::eyeout, "eyeout", "Eyes wide"},   {&CharacterCreator::eyein, "eyein", "Eyes narrow"},
        {&CharacterCreator::smile, "smile", "Smile"},         {&CharacterCreator::closeeye, "closeeye", "Sleepy eyes"},
        {&CharacterCreator::brownout, "brownout", "Brows up"}, {&CharacterCreator::brownin, "brownin", "Brows in"},
    };
    constexpr float kRowTop = 426.0f;
    constexpr float kRow = 64.0f;
    for (int i = 0; i < 6; ++i) {
        const float x = i < 4 ? 30.0f : 570.0f;
        const float y = kRowTop + (i % 4) * kRow;
        creator->*face[i].field = build.MakeSlider(face[i].name, face[i].caption, board, x, y, 0, Assets::kFaceWeightMax, 0);
    }
    creator->audioPitch = build.MakeSlider("audioPitch", "Voice pitch", board, 570, kRowTop + 2 * kRow, 0.7f, 1.5f, 1.0f);
    Button* testVoice = ui.MakeButton(Place("btnTestVoice", board, 570, kRowTop + 3 * kRow, 450, 60), "Test voice",
                                      ButtonStyle::Secondary);
    // A caption that fits the slider rows' height.
    if (auto* caption = testVoice->GetComponentInChildren<engine::Text>()) {
        caption->fontSize = kCaptionSize;
        caption->rectTransform()->SetSizeDelta({-16, -8});
    }
    OnClick(testVoice, creator, [](CharacterCreator* c) { c->TestVoice(); });

    // The memory page covers the colours and sliders while it is open; its button sits at the end
    // of the colours' caption row and shows only while a character is edited. Both lie over the
    // board, on a layer of the board's size above it.
    Transform* over = UiKit::Rect("MemoryLayer", sheet, {0.5f, 1}, {0.5f, 1}, {0.5f, 1},
                                  {kBoardWidth, CharacterCreator::kOpenSize.y});
    RectTransform* memoryPage = Place("memoryPage", over, 20, 182, 1040, 510);
    ui.Panel(memoryPage);
    creator->textMemoryTitle = ui.Label(Place("Caption", memoryPage, 16, 14, 800, 40), "What they remember of your talks",
                                        kCaptionSize, engine::TextAnchor::MiddleLeft, UiKit::kInkSoft, engine::FontStyle::Bold);
    creator->inputMemory = build.TextBox("inputMemory", memoryPage, 10, 60, 1020, 440,
                                         "Nothing yet. What falls out of a long talk is kept here.",
                                         static_cast<int>(Scripts::NPC::MemoryFold::kMaxChars));
    creator->memoryPage = memoryPage->gameObject();
    memoryPage->gameObject()->SetActive(false);
    Button* memoryButton = ui.MakeButton(Place("btnMemory", over, 870, 184, 180, 48), "Memory", ButtonStyle::Secondary);
    if (auto* caption = memoryButton->GetComponentInChildren<engine::Text>()) {
        caption->fontSize = kCaptionSize;
        caption->rectTransform()->SetSizeDelta({-16, -8});
        creator->textBtnMemory = caption;
    }
    OnClick(memoryButton, creator, [](CharacterCreator* c) { c->ToggleMemory(); });
    creator->btnMemory = memoryButton->gameObject();
    memoryButton->gameObject()->SetActive(false);

    creator->inputName = build.Field("inputName", board, 30, 700, 380, "Name", 24);
    creator->inputDescription =
        build.Field("inputDescription", board, 430, 700, 590, "What are they like?", 300);

    struct SheetButton {
        const char* name;
        const char* caption;
        float x;
        float width;
        ButtonStyle style;
        void (CharacterCreator::*action)();
    };
    const SheetButton buttons[] = {
        {"btnRandom", "Random", 30, 220, ButtonStyle::Secondary, &CharacterCreator::SetRandom},
        {"btnClear", "Clear", 270, 220, ButtonStyle::Secondary, &CharacterCreator::ResetCharacterInfo},
        {"btnClose", "Close", 510, 220, ButtonStyle::Secondary, nullptr},
        {"btnCreateCharacter", "Create", 750, 270, ButtonStyle::Primary, &CharacterCreator::CreateCharacter},
    };
    for (const SheetButton& b : buttons) {
        Button* button = ui.MakeButton(Place(b.name, board, b.x, 806, b.width, 80), b.caption, b.style);
        if (b.action) button->onClick.AddPersistentListener(engine::Ref<CharacterCreator>(creator), b.action);
        else OnClick(button, creator, [](CharacterCreator* c) { c->Open(false); });
    }

    // A short silence until the voice has spoken the test line.
    // Mono at a fixed positive rate: nothing here can be refused.
    creator->testClip =
        engine::AudioClip::FromSamples("voiceTest", std::vector<float>(static_cast<size_t>(0.5f * 22050)), 1, 22050)
            .value();
    SpeakReadyMadeLine(services, creator, kTestLine, &creator->testClip);

    // The hair and outfit cards show the model wearing each choice, drawn the first time the
    // creator shows; the camera that draws them never draws into the frame.
    GameObject* photographer = GameObject::Create("CardPictureCamera", templates);
    auto* cardCamera = photographer->AddComponent<engine::Camera>();
    cardCamera->fieldOfView = 30;
    cardCamera->backgroundColor = UiKit::kPanel;
    cardCamera->nearClipPlane = 0.05f;
    cardCamera->farClipPlane = 20.0f;
    auto* pictures = sheet->gameObject()->AddComponent<Scripts::Player::CardPictures>();
    pictures->creator = creator;
    pictures->pictureCamera = cardCamera;

    if (closeUp) {
        auto* framing = closeUp->gameObject()->AddComponent<CreatorFraming>();
        framing->layout = layout;
        framing->restYaw = assets::RoomAssets::kRestYaw;
    }
    sheet->gameObject()->SetActive(false);
    return creator;
}

}  // namespace app
