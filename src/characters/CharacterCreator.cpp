/*
 * Runs the character editing screen, whose carousels, colour pickers and sliders act on whichever
 * model PreviewModel returns at that moment. Setup builds the cards and connects the listeners
 * once, on the first Start or Open. From then on a selected card or moved slider reaches the model
 * through its listener, while picker colours are polled in FixedUpdate. LoadCharacterParemeter
 * fills the controls from a saved record, and CreateCharacter does the reverse and writes them
 * into the model's record. The chosen indices and colours are kept in fields, so the record is
 * written from those rather than read back from the model.
 */
#include "src/characters/CharacterCreator.h"

#include <charconv>
#include <cmath>
#include <string_view>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/math/Random.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/ToggleGroup.h"
#include "src/characters/CharacterSpeaker.h"
#include "src/characters/PlayerCustomize.h"
#include "src/ui/PanelQuest.h"

namespace Scripts::Player {

using engine::Color;
using engine::GameObject;
using engine::Slider;
using engine::Transform;
using engine::Tweens;
using engine::Vector2;
using varnel::UI::CardSlider;

namespace {

// A card's object name is its logical index; anything else is no card of ours.
bool ParseCardName(const Transform* card, int& index) {
    // The whole name must be a number: "12" gives 12, while "12a" stops early and an empty name is
    // an error, so both are refused. A minus sign does parse, which is why callers check the range
    // as well.
    if (!card) return false;
    const std::string& name = card->gameObject()->name;
    const auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), index);
    return error == std::errc() && end == name.data() + name.size();
}

// The squared distance is compared without taking a root, so kColorTolerance is in squared units:
// a difference of 0.1 in one channel alone counts as 0.01. Alpha counts like the other channels.
bool SameColor(const Color& a, const Color& b) {
    const float dr = a.r - b.r, dg = a.g - b.g, db = a.b - b.b, da = a.a - b.a;
    return dr * dr + dg * dg + db * db + da * da < CharacterCreator::kColorTolerance;
}

// What the picker shows as its result: its swatch when it has one, else its own colour.
Color PickerResult(const engine::ColorPicker* picker) {
    if (const engine::Graphic* swatch = picker->resultSwatch.get()) return swatch->color;
    return picker->color();
}

// Binds a slider to the preview model, looked up again at every change: the model being
// edited changes between uses of the screen.
void Bind(Slider* slider, std::function<void(PlayerCustomize&, float)> apply) {
    // The slider is optional, and a change made while no model is being edited is dropped.
    if (!slider) return;
    slider->onValueChanged.AddListener([apply = std::move(apply)](float v) {
        if (PlayerCustomize* model = CharacterCreator::PreviewModel()) apply(*model, v);
    });
}

}  // namespace

bool CharacterCreator::OnlyBlanks(std::string_view text) {
    // ASCII blanks, the no-break space and the ideographic space (typed by some keyboards).
    static constexpr std::string_view kWide[] = {"\xC2\xA0", "\xE3\x80\x80"};
    while (!text.empty()) {
        if (std::string_view(" \t\r\n\v\f").find(text.front()) != std::string_view::npos) {
            text.remove_prefix(1);
            continue;
        }
        bool wide = false;
        for (std::string_view blank : kWide)
            if (text.substr(0, blank.size()) == blank) {
                text.remove_prefix(blank.size());
                wide = true;
                break;
            }
        if (!wide) return false;
    }
    return true;
}

// With no editedModel function set there is no model, so every caller has to handle null.
PlayerCustomize* CharacterCreator::PreviewModel() { return editedModel ? editedModel() : nullptr; }

void CharacterCreator::Start() { Setup(); }

void CharacterCreator::Open(bool active) {
    engine::RectTransform* rect = rectUI.get();
    if (active) {
        // Collapsed before the object is activated, so the panel grows from nothing instead of
        // showing first at its old size.
        if (rect) rect->SetSizeDelta(Vector2::zero);
        gameObject()->SetActive(true);
        if (rect) {
            // Killed without completing, so a close still running never raises its close event.
            Tweens::Kill(rect, false);
            Tweens::SizeDelta(rect, kOpenSize, kDuration);
        }
        Setup();
        // Until a character is loaded for editing, there is no memory to show.
        ResetMemory();
        return;
    }
    // The callback may run after the animation, when the screen could already be gone, so it holds
    // a Ref and tests it first. The close event is raised while the object is still active, and
    // only then is the object hidden.
    engine::Ref<CharacterCreator> self = this;
    auto closed = [self] {
        if (!self) return;
        self->onCloseEvent.Invoke();
        self->gameObject()->SetActive(false);
    };
    if (!rect) {
        engine::LogWarning("CharacterCreator: no panel to animate; the screen closes at once");
        closed();
        return;
    }
    Tweens::Kill(rect, false);
    Tweens::SizeDelta(rect, Vector2::zero, kDuration)->SetEase(engine::Ease::OutQuint).OnComplete(closed);
}

void CharacterCreator::Setup() {
    if (hadSetup) return;
    // Both Start and Open come through here, in either order. A second pass would add another set
    // of cards and register each listener twice. The flag is set before the work, so a catalogue
    // missing on the first call is not looked for again.
    hadSetup = true;
    SetupCardSlider();
    SetupColor();
    SetupSlider();
}

// Makes count cards from the prefab, names each by its logical index and lets fill dress it. The
// name is the card's lasting identity, since the carousel reorders its children whenever the
// selection moves.
template <class Fill>
void CharacterCreator::BuildCards(CardSlider* slider, const GameObject* prefab, int count, Fill fill) {
    Transform* content = slider->content.get();
    if (!content || !prefab) {
        engine::LogWarning("CharacterCreator: a carousel without content or card template stays empty");
        return;
    }
    engine::ToggleGroup* group = content->gameObject()->GetComponent<engine::ToggleGroup>();
    // Counts down so that card 0 is created last: three cards become the children "2", "1", "0".
    // CardSlider expects the selected card as the last child, and its selection starts at 0.
    for (int n = count - 1; n >= 0; --n) {
        GameObject* card = engine::Instantiate(prefab, content);
        card->name = std::to_string(n);
        fill(card, n);
        if (auto* toggle = card->GetComponent<engine::Toggle>()) {
            // The group is assigned before card 0 is switched on, so the toggle is already a
            // member when it becomes the chosen one.
            toggle->SetGroup(group);
            if (n == 0) toggle->SetIsOn(true);
        }
    }
    slider->Sort();
}

void CharacterCreator::SetupCardSlider() {
    const Scripts::Data::CharacterCustomizeAble* catalogue = customizeAble.get();
    if (!catalogue) {
        engine::LogError("CharacterCreator: no appearance catalogue; the carousels stay empty");
        return;
    }
    engine::Ref<CharacterCreator> self = this;
    if (CardSlider* skin = skinColorSlider.get()) {
        BuildCards(skin, toggleCardColorPrefab.get(), static_cast<int>(catalogue->skinColors.size()),
                   [catalogue](GameObject* card, int n) {
                       if (auto* image = card->GetComponent<engine::Image>()) image->color = catalogue->skinColors[n];
                   });
        // Registered after the cards are built, so an announcement made during building does not
        // touch the model. The index is stored even when there is no model, because
        // CreateCharacter takes it from the field. The hair and outfit listeners below work the
        // same way.
        skin->onCardChange.AddListener([self](Transform* card) {
            int index = 0;
            if (!self || !ParseCardName(card, index)) return;
            self->skinIndex = index;
            const auto& colors = self->customizeAble->skinColors;
            PlayerCustomize* model = PreviewModel();
            if (model && index >= 0 && index < static_cast<int>(colors.size())) model->LoadSkinColor(colors[index]);
        });
    }
    // Labels count from 1 while names count from 0: the card named "0" reads "1".
    auto numbered = [](GameObject* card, int n) {
        if (auto* label = card->GetComponentInChildren<engine::Text>(true)) label->text = std::to_string(n + 1);
    };
    if (CardSlider* hair = hairTypeSlider.get()) {
        BuildCards(hair, toggleCardIndexPrefab.get(), static_cast<int>(catalogue->hairObjects.size()), numbered);
        hair->onCardChange.AddListener([self](Transform* card) {
            int index = 0;
            if (!self || !ParseCardName(card, index)) return;
            self->hairIndex = index;
            const auto& styles = self->customizeAble->hairObjects;
            PlayerCustomize* model = PreviewModel();
            if (model && index >= 0 && index < static_cast<int>(styles.size())) model->LoadHair(styles[index].get());
        });
    }
    if (CardSlider* outfits = outfitsSlider.get()) {
        BuildCards(outfits, toggleCardIndexPrefab.get(), static_cast<int>(catalogue->bodyObjects.size()), numbered);
        outfits->onCardChange.AddListener([self](Transform* card) {
            int index = 0;
            if (!self || !ParseCardName(card, index)) return;
            self->outfitIndex = index;
            const auto& bodies = self->customizeAble->bodyObjects;
            PlayerCustomize* model = PreviewModel();
            if (model && index >= 0 && index < static_cast<int>(bodies.size())) model->LoadBody(bodies[index]);
        });
    }
}

// Brings the pickers in line with colorHair and colorEye. Call it after setting those fields from
// code; otherwise FixedUpdate would take a picker's old colour for a new choice and write it back
// over the field.
void CharacterCreator::SetupColor() {
    // The pickers choose opaque colours only, so there is no alpha to turn off.
    if (engine::ColorPicker* picker = hairColorPicker.get()) picker->SetColorWithoutNotify(colorHair);
    if (engine::ColorPicker* picker = eyeColorPicker.get()) picker->SetColorWithoutNotify(colorEye);
}

void CharacterCreator::SetupSlider() {
    Bind(eyeout.get(), [](PlayerCustomize& m, float v) { m.SetBlendShape(PlayerCustomize::kEyeOutShape, v); });
    Bind(eyein.get(), [](PlayerCustomize& m, float v) { m.SetBlendShape(PlayerCustomize::kEyeInShape, v); });
    Bind(smile.get(), [](PlayerCustomize& m, float v) { m.SetBlendShape(PlayerCustomize::kSmileShape, v); });
    Bind(closeeye.get(), [](PlayerCustomize& m, float v) { m.SetBlendShape(PlayerCustomize::kCloseEyeShape, v); });
    Bind(brownout.get(), [](PlayerCustomize& m, float v) { m.SetBlendShape(PlayerCustomize::kBrowOutShape, v); });
    Bind(brownin.get(), [](PlayerCustomize& m, float v) { m.SetBlendShape(PlayerCustomize::kBrowInShape, v); });
    Bind(audioPitch.get(), [](PlayerCustomize& m, float v) { m.SetVoicePitch(v); });
}

// Polls the pickers and loads a colour only once it differs enough from the last one taken over.
// Comparing with that colour, not with the previous step's, lets a slow drag add up until it
// passes the tolerance.
void CharacterCreator::FixedUpdate() {
    PlayerCustomize* model = PreviewModel();
    if (engine::ColorPicker* picker = hairColorPicker.get()) {
        const Color shown = PickerResult(picker);
        if (!SameColor(shown, colorHair)) {
            colorHair = shown;
            if (model) model->LoadHairColor(colorHair);
        }
    }
    if (engine::ColorPicker* picker = eyeColorPicker.get()) {
        const Color shown = PickerResult(picker);
        if (!SameColor(shown, colorEye)) {
            colorEye = shown;
            if (model) model->LoadEyeColor(colorEye);
        }
    }
}

// Full saturation with a value from 0.5 to 1 keeps the colour vivid and never near black: hue 0
// with value 0.5 gives (0.5, 0, 0).
Color CharacterCreator::RandomColor() {
    const float hue = engine::Random::GlobalRange(0.0f, 1.0f);
    const float value = engine::Random::GlobalRange(0.5f, 1.0f);
    return Color::HSVToRGB(hue, 1.0f, value);
}

// Draws within the slider's own limits. The model is not touched here; the value reaches it
// through the listener added by Bind.
void CharacterCreator::RandomSlider(Slider* slider) {
    if (!slider) return;
    slider->SetValue(engine::Random::GlobalRange(slider->minValue(), slider->maxValue()));
}

void CharacterCreator::SetRandom() {
    for (CardSlider* carousel : {skinColorSlider.get(), hairTypeSlider.get(), outfitsSlider.get()}) {
        Transform* content = carousel ? carousel->content.get() : nullptr;
        if (!content || content->childCount() == 0) continue;
        // This is a sibling position, not a logical index, and the two differ once the carousel
        // has rotated. That does no harm, because the listeners read the index from the card's
        // name.
        Transform* card = content->GetChild(engine::Random::GlobalRange(0, content->childCount()));
        if (auto* toggle = card->gameObject()->GetComponent<engine::Toggle>()) toggle->SetIsOn(true);
    }
    colorHair = RandomColor();
    colorEye = RandomColor();
    SetupColor();
    // The colours are loaded directly because SetupColor has just made the pickers agree with the
    // fields, leaving FixedUpdate no difference to react to.
    if (PlayerCustomize* model = PreviewModel()) {
        model->LoadHairColor(colorHair);
        model->LoadEyeColor(colorEye);
    }
    for (Slider* slider : {eyeout.get(), eyein.get(), smile.get(), closeeye.get(), brownout.get(), brownin.get(),
                           audioPitch.get()})
        RandomSlider(slider);
}

// Switches on the first toggle whose object is named by the index. An index without a card, such
// as -1, leaves the current selection as it is.
void CharacterCreator::SetToggleIndexNameOn(Transform* parent, int index) {
    if (!parent) return;
    const std::string name = std::to_string(index);
    for (engine::Toggle* toggle : parent->GetComponentsInChildren<engine::Toggle>(false)) {
        if (toggle->gameObject()->name != name) continue;
        toggle->SetIsOn(true);
        return;
    }
}

// Clears the toggles without notifying, so no listener takes this for a choice by the player.
void CharacterCreator::SetAllToggleOff(Transform* parent) {
    if (!parent) return;
    for (engine::Toggle* toggle : parent->GetComponentsInChildren<engine::Toggle>(true))
        toggle->SetIsOnWithoutNotify(false);
}

Color CharacterCreator::GetColorHTML(const std::optional<std::string>& colorHex) {
    return PlayerCustomize::GetColorHTML(colorHex);
}

// Gives six upper-case digits without a leading # and leaves alpha out. For (1, 0.5, 0) the
// channels scale to 255, 127.5 and 0; the half rounds to the even 128, which is hex 80, so the
// result is "FF8000".
std::string CharacterCreator::ColorToHex(const Color& color) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string out;
    for (float channel : {color.r, color.g, color.b}) {
        // nearbyint rounds halves to the even neighbour in the default rounding mode; NaN reads 0.
        float scaled = std::nearbyint(channel * 255.0f);
        // Written as a negated test so that NaN, for which every comparison is false, also becomes
        // 0. Both limits must be applied before the cast, since converting a float outside the
        // range of int is undefined.
        if (!(scaled > 0.0f)) scaled = 0.0f;
        if (scaled > 255.0f) scaled = 255.0f;
        const int byte = static_cast<int>(scaled);
        out += kDigits[byte >> 4];
        out += kDigits[byte & 0xF];
    }
    return out;
}

// Needs the cards to exist, so Setup must have run first. Cards and sliders are set with
// notification, which passes their values on to the model and the index fields; hair and eye
// colour go only to the fields and the pickers. A missing name or description shows as empty text.
void CharacterCreator::LoadCharacterParemeter(const Scripts::Data::CharacterData& data) {
    if (CardSlider* s = skinColorSlider.get()) SetToggleIndexNameOn(s->content.get(), data.skinIndex);
    if (CardSlider* s = hairTypeSlider.get()) SetToggleIndexNameOn(s->content.get(), data.hairIndex);
    if (CardSlider* s = outfitsSlider.get()) SetToggleIndexNameOn(s->content.get(), data.bodyIndex);
    colorHair = GetColorHTML(data.hairColorHex);
    colorEye = GetColorHTML(data.eyeColorHex);
    SetupColor();
    const std::pair<Slider*, float> values[] = {
        {eyeout.get(), data.eyeout},     {eyein.get(), data.eyein},         {smile.get(), data.smile},
        {closeeye.get(), data.closeeye}, {brownout.get(), data.brownout},   {brownin.get(), data.brownin},
        {audioPitch.get(), data.audioPitch},
    };
    for (const auto& [slider, value] : values)
        if (slider) slider->SetValue(value);
    if (engine::InputField* field = inputName.get()) field->SetText(data.name.value_or(""));
    if (engine::InputField* field = inputDescription.get()) field->SetText(data.description.value_or(""));
}

// Call this after Open(true), which ends by clearing any memory. Without a memory field nothing
// counts as offered. The page starts hidden, and the button shown here is the way to it.
void CharacterCreator::OfferMemory(const std::string& name, const std::string& text) {
    if (!inputMemory) return;
    memoryOffered_ = true;
    inputMemory->SetText(text);
    if (textMemoryTitle) textMemoryTitle->text = "What " + name + " remembers of your talks";
    ShowMemory(false);
    if (btnMemory) btnMemory->SetActive(true);
}

// No value means that no memory was offered, while an empty string means it was offered and the
// text is now empty. Callers must keep the two apart so that a cleared memory is not mistaken for
// an absent one.
std::optional<std::string> CharacterCreator::OfferedMemory() const {
    if (!memoryOffered_ || !inputMemory) return std::nullopt;
    return inputMemory->text();
}

void CharacterCreator::ResetMemory() {
    memoryOffered_ = false;
    if (inputMemory) inputMemory->SetText("");
    ShowMemory(false);
    if (btnMemory) btnMemory->SetActive(false);
}

// The caption names the page the button leads to, not the one on show.
void CharacterCreator::ShowMemory(bool shown) {
    if (memoryPage) memoryPage->SetActive(shown);
    if (textBtnMemory) textBtnMemory->text = shown ? "Looks" : "Memory";
}

// The page's own active state is the only record of which side is showing, so there is no flag to
// keep in step.
void CharacterCreator::ToggleMemory() { ShowMemory(!(memoryPage && memoryPage->activeSelf())); }

void CharacterCreator::ResetCharacterInfo() {
    if (engine::InputField* field = inputName.get()) field->SetText("");
    if (engine::InputField* field = inputDescription.get()) field->SetText("");
}

void CharacterCreator::TestVoice() {
    PlayerCustomize* model = PreviewModel();
    auto* speaker = model ? model->GetComponent<CharacterSpeaker>() : nullptr;
    if (!speaker) {
        engine::LogWarning("CharacterCreator: the model being edited has no speaker; the voice test is silent");
        return;
    }
    speaker->Speech(testClip);
}

// Names are compared exactly, so "Anna" and "anna" count as different. The edited character is
// passed over, which lets it be saved again under its own name. Characters without a record or a
// name cannot clash, and with no keeperCharacters function set no name is taken. The list must not
// contain null pointers.
bool CharacterCreator::NameTakenByAnother(const std::string& name, const PlayerCustomize* editing) {
    const std::vector<PlayerCustomize*> others = keeperCharacters ? keeperCharacters() : std::vector<PlayerCustomize*>{};
    for (const PlayerCustomize* other : others) {
        if (other == editing || !other->characterData || !other->characterData->name) continue;
        if (*other->characterData->name == name) return true;
    }
    return false;
}

void CharacterCreator::CreateCharacter() {
    const engine::InputField* nameField = inputName.get();
    // A name of blanks alone is no name: it shows as nothing in the chat and the room panel.
    if (!nameField || OnlyBlanks(nameField->text())) return;
    PlayerCustomize* model = PreviewModel();
    if (!model) {
        engine::LogError("CharacterCreator: no character model is being edited; nothing was created");
        return;
    }
    // The name is checked before anything is written, so a refusal leaves both the record and the
    // screen as they were.
    const std::string name = nameField->text();
    if (NameTakenByAnother(name, model)) {
        if (Scripts::UI::PanelQuest* quest = Scripts::UI::PanelQuest::instance.get())
            quest->SetNewQuest(kNameTakenNotice, false, "OK");
        else
            engine::LogWarning(std::string("CharacterCreator: ") + kNameTakenNotice);
        return;
    }

    // An existing character's record is edited in place: the save document holds the same object.
    if (!model->characterData) model->characterData = std::make_shared<Scripts::Data::CharacterData>();
    Scripts::Data::CharacterData& record = *model->characterData;
    record.name = name;
    record.description = inputDescription ? inputDescription->text() : std::string();
    record.skinIndex = skinIndex;
    record.hairIndex = hairIndex;
    record.hairColorHex = ColorToHex(colorHair);
    record.bodyIndex = outfitIndex;
    record.eyeColorHex = ColorToHex(colorEye);
    // A slider absent from the scene keeps the record's present value instead of overwriting it.
    auto value = [](const engine::Ref<Slider>& slider, float fallback) { return slider ? slider->value() : fallback; };
    record.eyeout = value(eyeout, record.eyeout);
    record.eyein = value(eyein, record.eyein);
    record.smile = value(smile, record.smile);
    record.closeeye = value(closeeye, record.closeeye);
    record.brownout = value(brownout, record.brownout);
    record.brownin = value(brownin, record.brownin);
    record.audioPitch = value(audioPitch, record.audioPitch);

    // Raised once the record is complete and before the screen is hidden, for new and edited
    // characters alike. Listeners can still call OfferedMemory here, because the memory is not
    // cleared until the next Open(true).
    onCreateCharacterEvent.Invoke();
    // Hidden at once: no closing animation, and so no close event either.
    if (rectUI) Tweens::Kill(rectUI.get(), false);
    gameObject()->SetActive(false);
}

}  // namespace Scripts::Player
