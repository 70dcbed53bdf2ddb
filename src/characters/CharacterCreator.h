#pragma once
// The character creator screen: three card carousels (skin colour, hair style, outfit), two colour
// pickers (hair, eyes), seven sliders (six face shapes and the voice pitch), name and description
// fields, a voice test and the create button. It works live on the menu switcher's current model
// (the preview model): every change is applied to that model at once, and the record is written
// only when the player confirms. It owns its two events and the cards it makes; everything else
// it points at is a scene object.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "engine/ui/ColorPicker.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "src/characters/CardSlider.h"
#include "src/characters/CharacterCustomizeAble.h"
#include "src/data/CharacterData.h"

namespace Scripts::Player {

class PlayerCustomize;

class CharacterCreator : public engine::Cloneable<CharacterCreator> {
public:
    class OnCloseEvent : public engine::Event<> {};
    class OnCreateCharacterEvent : public engine::Event<> {};

    static constexpr float kDuration = 0.5f;
    // The panel's size offset when fully open.
    static constexpr engine::Vector2 kOpenSize{0.0f, 900.0f};
    // Two colours closer than this (sum of squared channel differences) count as the same.
    static constexpr float kColorTolerance = 9.99999944e-11f;
    // The notice shown when a design would take another character's name. Chat histories are kept
    // by name, so two characters of one name would share, and lose, one history.
    static constexpr const char* kNameTakenNotice = "Another character already has this name.";

    // Raised when the screen has closed without creating (at the end of the closing animation).
    OnCloseEvent onCloseEvent;
    // Raised when the player confirmed a design.
    OnCreateCharacterEvent onCreateCharacterEvent;
    // The appearance catalogue; the one instance all characters use.
    std::shared_ptr<const Scripts::Data::CharacterCustomizeAble> customizeAble;
    // The screen's panel, whose size offset grows from (0, 0) to kOpenSize on opening.
    engine::Ref<engine::RectTransform> rectUI;
    // Card templates, each with a Toggle and a ToggleCard: one whose own Image shows a colour, one
    // whose label (a Text below it) shows a number.
    engine::Ref<engine::GameObject> toggleCardColorPrefab;
    engine::Ref<engine::GameObject> toggleCardIndexPrefab;
    // The carousels; each one's content carries a ToggleGroup.
    engine::Ref<varnel::UI::CardSlider> skinColorSlider;
    engine::Ref<varnel::UI::CardSlider> hairTypeSlider;
    engine::Ref<varnel::UI::CardSlider> outfitsSlider;
    // The catalogue indices last chosen on the carousels.
    int skinIndex = 0;
    int hairIndex = 0;
    int outfitIndex = 0;
    bool hadSetup = false;
    engine::Ref<engine::ColorPicker> hairColorPicker;
    engine::Ref<engine::ColorPicker> eyeColorPicker;
    // The colours last applied; the scene's values are the starting colours.
    engine::Color colorHair = engine::Color::white;
    engine::Color colorEye = engine::Color::white;
    // The face-shape sliders and the voice pitch slider; their ranges are scene settings.
    engine::Ref<engine::Slider> eyeout;
    engine::Ref<engine::Slider> eyein;
    engine::Ref<engine::Slider> smile;
    engine::Ref<engine::Slider> closeeye;
    engine::Ref<engine::Slider> brownout;
    engine::Ref<engine::Slider> brownin;
    engine::Ref<engine::Slider> audioPitch;
    // Played by the voice test on the preview model.
    std::shared_ptr<engine::AudioClip> testClip;
    engine::Ref<engine::InputField> inputName;
    engine::Ref<engine::InputField> inputDescription;
    // What the character being edited remembers (the conversation's memory): a page over the
    // colours and sliders, opened by its button, which shows only once OfferMemory was called
    // (the room panel does, for a character it edits with the memory on).
    engine::Ref<engine::GameObject> btnMemory;
    engine::Ref<engine::Text> textBtnMemory;
    engine::Ref<engine::GameObject> memoryPage;
    engine::Ref<engine::Text> textMemoryTitle;
    engine::Ref<engine::InputField> inputMemory;

    void Start() override;
    // Polls the pickers' result swatches while the screen is shown.
    void FixedUpdate() override;

    // true shows the screen and grows its panel (the project's default ease), then sets the
    // screen up once; false shrinks it (out-quintic), then raises onCloseEvent and hides the
    // screen. Opening during a close stops that close, so its onCloseEvent never comes.
    void Open(bool active);
    // Once per screen object: the carousels, the pickers and the slider bindings.
    void Setup();
    void SetupCardSlider();
    void SetupColor();
    void SetupSlider();
    // Fills every control from a record; each carousel goes to the record's card.
    void LoadCharacterParemeter(const Scripts::Data::CharacterData& data);
    // A random design: a random card on each carousel, bright fully saturated hair and eye
    // colours, and every slider anywhere in its range.
    void SetRandom();
    static void RandomSlider(engine::Slider* slider);
    void ResetCharacterInfo();
    void TestVoice();
    // Shows or hides the memory page (the button's caption says where it leads).
    void ShowMemory(bool shown);
    void ToggleMemory();
    // Puts the button on the sheet with `text` on the page (closed) for the character `name`.
    // Opening the screen takes it away again.
    void OfferMemory(const std::string& name, const std::string& text);
    // The page's text as the player left it, while the memory is offered; none otherwise.
    std::optional<std::string> OfferedMemory() const;
    // Writes the design into the preview model's record (made if it has none), raises
    // onCreateCharacterEvent and hides the screen at once. An empty or blank name does nothing; a name
    // another character already has is refused with a notice and changes nothing.
    void CreateCharacter();
    // Whether a name holds nothing but blanks (spaces, tabs, no-break and ideographic spaces).
    static bool OnlyBlanks(std::string_view text);
    // Turns on the first active toggle under parent, in hierarchy order, named index.
    static void SetToggleIndexNameOn(engine::Transform* parent, int index);
    // Turns every toggle under parent off without telling their listeners.
    static void SetAllToggleOff(engine::Transform* parent);
    static engine::Color GetColorHTML(const std::optional<std::string>& colorHex);
    // Six upper-case hex digits RRGGBB: each channel times 255 rounded to the nearest integer,
    // halves to the even neighbour, limited to 0..255; alpha dropped.
    static std::string ColorToHex(const engine::Color& color);

    // The model being edited: the menu switcher's current character.
    static PlayerCustomize* PreviewModel();
    // Whether a character other than the one being edited already has this name.
    static bool NameTakenByAnother(const std::string& name, const PlayerCustomize* editing);

    // Lent by the game above this folder (src/game) when it wakes; unset, there is no game.
    // The menu switcher's current character.
    static inline std::function<PlayerCustomize*()> editedModel;
    // The game state keeper's characters; before the first save (an empty list), the live
    // models under the keeper, which the save would take.
    static inline std::function<std::vector<PlayerCustomize*>()> keeperCharacters;

private:
    // Builds one carousel's cards, last first, and turns card 0 on.
    template <class Fill>
    void BuildCards(varnel::UI::CardSlider* slider, const engine::GameObject* prefab, int count, Fill fill);
    static engine::Color RandomColor();
    // Hides the memory button and page and empties the page.
    void ResetMemory();

    bool memoryOffered_ = false;
};

}  // namespace Scripts::Player
