#include "app/scenes/ChatWindow.h"

#include <string>

#include "app/scenes/ChatFraming.h"

#include "engine/math/Quaternion.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/InputField.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/ToggleGroup.h"
#include "engine/ui/VerticalLayoutGroup.h"
#include "src/ui/HoldCameraWhileShown.h"
#include "src/ui/PanelGame.h"
#include "src/voice/HoldToTalk.h"

namespace app {

using engine::Color;
using engine::GameObject;
using engine::RectTransform;
using engine::TextAnchor;
using engine::Transform;
using engine::Vector2;
using Varnel::ChatConversation;
using Varnel::MessageText;

namespace {

constexpr float kHeaderHeight = 150.0f;
constexpr float kModeHeight = 110.0f;
constexpr float kInputHeight = 170.0f;
constexpr float kIndicatorHeight = 80.0f;
// In a landscape window the name keeps this much of the header, and the tabs stand between it
// and Close.
constexpr float kWideNameWidth = 560.0f;
constexpr float kNameLeft = 50.0f;
constexpr float kCloseWidth = 220.0f;
constexpr float kCloseRight = 40.0f;
// A picture bubble's row and bubble padding, spacing and time line around its picture.
constexpr float kPictureChrome = 24.0f + 40.0f + 6.0f + 36.0f;
constexpr int kMessageSize = 40;
constexpr int kTimeSize = 28;
// The player's bubbles in the accent colour, the character's in a light grey, both rounded.
constexpr Color kOtherBubble{0.91f, 0.92f, 0.93f, 1.0f};
constexpr Color kTimeOnAccent{0.86f, 0.94f, 0.94f, 1.0f};

// The kind decides the side, the colours and which content field of the message is filled:
// textLegacy for Yours, text for Other, textImage for OtherPicture. The other two fields stay
// unset on that template.
enum class BubbleKind { Yours, Other, OtherPicture };

// A bubble template: a full-width row that puts its bubble at the right (the player's) or the
// left (the character's); the bubble's width is its text's up to the fitted width.
MessageText* BuildBubble(const UiKit& ui, const std::string& name, Transform* templates, BubbleKind kind) {
    RectTransform* row = UiKit::Rect(name, templates, {0, 1}, {1, 1}, {0.5f, 0.5f}, {0, 100});
    auto* rowLayout = row->gameObject()->AddComponent<engine::HorizontalLayoutGroup>();
    rowLayout->padding = {40, 40, 12, 12};
    rowLayout->childAlignment = kind == BubbleKind::Yours ? TextAnchor::UpperRight : TextAnchor::UpperLeft;
    // Forced expansion would share out the row's spare width to the bubble, and the left or right
    // alignment would no longer show.
    rowLayout->childForceExpandWidth = false;
    rowLayout->childForceExpandHeight = false;
    auto* message = row->gameObject()->AddComponent<MessageText>();

    RectTransform* bubble = UiKit::Rect("Bubble", row, {0, 1}, {0, 1}, {0.5f, 0.5f}, {100, 100});
    const bool yours = kind == BubbleKind::Yours;
    message->backgroundChat = ui.Panel(bubble, yours ? UiKit::kAccent : kOtherBubble);
    auto* column = bubble->gameObject()->AddComponent<engine::VerticalLayoutGroup>();
    column->padding = {34, 34, 22, 18};
    column->spacing = 6;
    column->childAlignment = yours ? TextAnchor::UpperRight : TextAnchor::UpperLeft;
    column->childForceExpandWidth = false;
    column->childForceExpandHeight = false;
    // No width is set on this element here; the message receives it so that the bubble's width can
    // be fitted to each text.
    message->layoutElement = bubble->gameObject()->AddComponent<engine::LayoutElement>();

    if (kind == BubbleKind::OtherPicture) {
        RectTransform* picture = UiKit::Rect("textImage", bubble, {0, 1}, {0, 1}, {0.5f, 0.5f}, {480, 480});
        message->textImage = picture->gameObject()->AddComponent<engine::Image>();
        // The box is 480 square whatever the picture's own size, and the aspect is kept inside it:
        // a 256 by 128 picture is drawn 480 by 240.
        message->textImage->preserveAspect = true;
        auto* size = picture->gameObject()->AddComponent<engine::LayoutElement>();
        size->preferredWidthValue = 480;
        size->preferredHeightValue = 480;
    } else {
        // The player's own lines are shown as typed, so their label takes no markup.
        engine::Text* label = ui.Label(UiKit::Rect(yours ? "textLegacy" : "text", bubble, {0, 1}, {0, 1}, {0.5f, 0.5f}, {100, 60}),
                                       "", kMessageSize, TextAnchor::UpperLeft, yours ? UiKit::kOnAccent : UiKit::kInk);
        label->supportRichText = !yours;
        if (yours) message->textLegacy = label;
        else message->text = label;
    }
    // Added after the content, so the column places the time beneath it. The dashes stand until a
    // real time is written.
    message->textTime = ui.Label(UiKit::Rect("textTime", bubble, {0, 1}, {0, 1}, {0.5f, 0.5f}, {100, 36}), "--:--",
                                 kTimeSize, yours ? TextAnchor::UpperRight : TextAnchor::UpperLeft,
                                 yours ? kTimeOnAccent : UiKit::kInkSoft);
    return message;
}

// Builds one choice of the mode row. The accent panel is the toggle's graphic, so it shows while
// the toggle is on, and its inset of 6 leaves a rim of the back panel visible. The rectangle has
// no width of its own because the row's layout group shares out the space. The caller adds the
// toggle to a group.
engine::Toggle* BuildModeToggle(const UiKit& ui, const std::string& name, Transform* group, const std::string& caption) {
    RectTransform* rect = UiKit::Rect(name, group, {0, 0}, {0, 1}, {0.5f, 0.5f}, {0, 0});
    engine::Image* back = ui.Panel(rect, UiKit::kSecondary);
    RectTransform* markRect = UiKit::Fill("Checkmark", rect, 6);
    engine::Image* mark = ui.Panel(markRect, UiKit::kAccent);
    // The mark is decoration and takes no pointer hits itself.
    mark->raycastTarget = false;
    ui.Label(UiKit::Fill("Label", rect), caption, 38, TextAnchor::MiddleCenter, UiKit::kInk, engine::FontStyle::Bold);
    auto* toggle = rect->gameObject()->AddComponent<engine::Toggle>();
    toggle->targetGraphic = back;
    toggle->graphic = mark;
    return toggle;
}

// Hold to talk, left of Send: a level bar along its bottom edge while held, and one line above
// the text field for why it is off or how the last recording ended.
void BuildTalkButton(const UiKit& ui, RectTransform* sheet, RectTransform* bar, engine::InputField* field, engine::Button* send) {
    RectTransform* rect = UiKit::Rect("buttonTalk", bar, {1, 0.5f}, {1, 0.5f}, {1, 0.5f}, {240, 120}, {-300, 0});
    engine::Image* back = ui.Panel(rect, UiKit::kSecondary);
    auto* talk = rect->gameObject()->AddComponent<Scripts::Voice::HoldToTalk>();
    talk->targetGraphic = back;
    talk->inputChat = field;
    talk->sendButton = send;
    talk->caption = ui.Label(UiKit::Fill("Text", rect), "Hold to talk", 32, TextAnchor::MiddleCenter, UiKit::kInk, engine::FontStyle::Bold);
    RectTransform* level = UiKit::Rect("voiceLevel", rect, {0, 0}, {0, 0}, {0, 0}, {0, 14}, {0, 6});
    engine::Image* levelBar = ui.Panel(level, UiKit::kAccent);
    levelBar->raycastTarget = false;
    level->gameObject()->SetActive(false);
    talk->levelMeter = level;
    RectTransform* status = UiKit::Rect("voiceStatus", sheet, {0, 0}, {1, 0}, {1, 0}, {-340, kIndicatorHeight - 16},
                                        {-40, kInputHeight + 4});
    engine::Text* line = ui.Label(status, "", 28, TextAnchor::MiddleRight, UiKit::kInkSoft);
    line->raycastTarget = false;
    line->bestFit = true;  // the longest outcome takes two lines
    line->bestFitMinSize = 18;
    status->gameObject()->SetActive(false);
    talk->statusLine = line;
}

}  // namespace

ChatConversation* ChatWindow::Build(const UiKit& ui, Transform* parent, Transform* templates) {
    GameObject* window = UiKit::Fill("chatWindow", parent)->gameObject();
    auto* chat = window->AddComponent<ChatConversation>();

    // The sheet grows from the bottom edge; its content keeps its place from the top, so opening
    // reveals the header first and clips the rest until there is room.
    RectTransform* sheet = UiKit::Rect("chatUI", window->transform(), {0, 0}, {1, 0}, {0.5f, 0}, {0, 0});
    ui.Panel(sheet);
    sheet->gameObject()->AddComponent<engine::RectMask2D>();
    // The house stays put under the chat: a drag on the sheet scrolls the messages, not the
    // view. Its Close hides the sheet, its toggle the window, so the sheet follows both.
    sheet->gameObject()->AddComponent<Scripts::UI::HoldCameraWhileShown>();
    chat->chatUI = sheet;

    RectTransform* header = UiKit::Rect("Header", sheet, {0, 1}, {1, 1}, {0.5f, 1}, {0, kHeaderHeight});
    RectTransform* nameRect = UiKit::Rect("nameChat", header, {0, 0}, {1, 1}, {0, 0.5f}, {-360, 0}, {kNameLeft, 0});
    chat->nameChat = ui.Label(nameRect, "", UiKit::kTitleSize, TextAnchor::MiddleLeft, UiKit::kInk, engine::FontStyle::Bold);
    // A long name shrinks to its place rather than running under the tabs or Close.
    chat->nameChat->bestFit = true;
    chat->nameChat->bestFitMinSize = 30;
    engine::Button* close = ui.MakeButton(UiKit::Rect("btnCloseChat", header, {1, 0.5f}, {1, 0.5f}, {1, 0.5f}, {kCloseWidth, 110},
                                                      {-kCloseRight, 0}),
                                          "Close", UiKit::ButtonStyle::Secondary);
    close->onClick.AddPersistentListener(engine::Ref<ChatConversation>(chat),
                                         std::function<void(ChatConversation*)>([](ChatConversation* c) { c->Open(false); }));

    // Text or picture: the toggles' sibling order is the mode (0 text, 1 picture).
    RectTransform* modes = UiKit::Rect("chatTypeGroup", sheet, {0, 1}, {1, 1}, {0.5f, 1}, {-100, kModeHeight}, {0, -kHeaderHeight});
    auto* group = modes->gameObject()->AddComponent<engine::ToggleGroup>();
    auto* modeLayout = modes->gameObject()->AddComponent<engine::HorizontalLayoutGroup>();
    modeLayout->spacing = 20;
    engine::Toggle* textMode = BuildModeToggle(ui, "toggleText", modes, "Talk");
    engine::Toggle* pictureMode = BuildModeToggle(ui, "togglePicture", modes, "Picture");
    textMode->SetGroup(group);
    pictureMode->SetGroup(group);
    textMode->SetIsOnWithoutNotify(true);
    chat->chatTypeGroup = group;

    // The list is turned upside down, and every bubble in it back again: the first child (the
    // newest) then sits at the bottom next to the text field, and a long history scrolls up.
    const float listTop = kHeaderHeight + kModeHeight + 10;
    const float listBottom = kInputHeight + kIndicatorHeight;
    RectTransform* view = UiKit::Rect("ScrollView", sheet, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, -(listTop + listBottom)},
                                      {0, (listBottom - listTop) / 2});
    view->SetLocalRotation(engine::Quaternion::Euler(0, 0, 180));
    engine::Image* catcher = view->gameObject()->AddComponent<engine::Image>();
    catcher->color = Color(1, 1, 1, 0);  // takes the drags, draws nothing visible
    view->gameObject()->AddComponent<engine::RectMask2D>();
    RectTransform* content = UiKit::Rect("contentMessage", view, {0, 1}, {1, 1}, {0.5f, 1}, {0, 0});
    auto* list = content->gameObject()->AddComponent<engine::VerticalLayoutGroup>();
    list->padding = {0, 0, 16, 16};
    list->spacing = 4;
    list->childForceExpandHeight = false;
    auto* fitter = content->gameObject()->AddComponent<engine::ContentSizeFitter>();
    fitter->verticalFit = engine::ContentSizeFitter::FitMode::PreferredSize;
    auto* scroll = view->gameObject()->AddComponent<engine::ScrollRect>();
    scroll->content = content;
    scroll->viewport = view;
    scroll->horizontal = false;
    scroll->movementType = engine::ScrollRect::MovementType::Clamped;
    chat->contentMessage = content;

    RectTransform* waiting = UiKit::Rect("waittingOpponent", sheet, {0, 0}, {0, 0}, {0, 0}, {260, kIndicatorHeight - 16},
                                         {40, kInputHeight + 4});
    ui.Panel(waiting, kOtherBubble);
    ui.Label(UiKit::Fill("Text", waiting), "typing...", 34, TextAnchor::MiddleCenter, UiKit::kInkSoft);
    waiting->gameObject()->SetActive(false);
    chat->waittingOpponent = waiting->gameObject();

    RectTransform* bar = UiKit::Rect("InputBar", sheet, {0, 0}, {1, 0}, {0.5f, 0}, {0, kInputHeight});
    RectTransform* fieldRect = UiKit::Rect("inputChat", bar, {0, 0.5f}, {1, 0.5f}, {0, 0.5f}, {-590, 120}, {40, 0});
    ui.Panel(fieldRect, Color(1, 1, 1, 1));
    auto* field = fieldRect->gameObject()->AddComponent<engine::InputField>();
    field->textComponent = ui.Label(UiKit::Fill("Text", fieldRect, 30), "", kMessageSize, TextAnchor::MiddleLeft);
    field->textComponent->supportRichText = false;
    field->placeholder = ui.Label(UiKit::Fill("Placeholder", fieldRect, 30), "Say something...", kMessageSize,
                                  TextAnchor::MiddleLeft, UiKit::kInkSoft);
    field->lineType = engine::InputField::LineType::SingleLine;
    chat->inputChat = field;
    chat->buttonChat = ui.MakeButton(UiKit::Rect("buttonChat", bar, {1, 0.5f}, {1, 0.5f}, {1, 0.5f}, {240, 120}, {-40, 0}),
                                     "Send", UiKit::ButtonStyle::Primary);
    BuildTalkButton(ui, sheet, bar, field, chat->buttonChat.get());
    // Return sends the line as Send does (whoever the button talks to), and typing goes on.
    field->deactivateOnSubmit = false;
    field->onSubmit.AddPersistentListener(engine::Ref<engine::Button>(chat->buttonChat.get()),
                                          std::function<void(engine::Button*, std::string)>(
                                              [](engine::Button* send, const std::string&) {
                                                  if (send->isActiveAndEnabled() && send->IsInteractable()) send->onClick.Invoke();
                                              }));

    chat->yourMessagePrefab = BuildBubble(ui, "yourMessagePrefab", templates, BubbleKind::Yours);
    chat->otherMessagePrefab = BuildBubble(ui, "otherMessagePrefab", templates, BubbleKind::Other);
    chat->otherMessageImagePrefab = BuildBubble(ui, "otherMessageImagePrefab", templates, BubbleKind::OtherPicture);

    // The header, tabs and list for the window's shape (see ChatFraming).
    auto* framing = sheet->gameObject()->AddComponent<ChatFraming>();
    using Placement = ChatFraming::Placement;
    const float tabsLeft = kNameLeft + kWideNameWidth + 30, tabsRight = kCloseRight + kCloseWidth + 30;
    const float wideListTop = kHeaderHeight + 10;
    framing->parts = {
        {nameRect, Placement{{0, 0}, {1, 1}, {0, 0.5f}, {-360, 0}, {kNameLeft, 0}},
         Placement{{0, 0}, {0, 1}, {0, 0.5f}, {kWideNameWidth, 0}, {kNameLeft, 0}}},
        {modes, Placement{{0, 1}, {1, 1}, {0.5f, 1}, {-100, kModeHeight}, {0, -kHeaderHeight}},
         Placement{{0, 1}, {1, 1}, {0.5f, 1}, {-(tabsLeft + tabsRight), kModeHeight}, {(tabsLeft - tabsRight) / 2,
                                                                                      -(kHeaderHeight - kModeHeight) / 2}}},
        {view, Placement{{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, -(listTop + listBottom)}, {0, (listBottom - listTop) / 2}},
         Placement{{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, -(wideListTop + listBottom)}, {0, (listBottom - wideListTop) / 2}}},
    };
    framing->view = view;
    framing->content = content;
    framing->bubbleChrome = kPictureChrome;
    if (auto* picture = chat->otherMessageImagePrefab->textImage.get())
        framing->templatePicture = picture->gameObject()->GetComponent<engine::LayoutElement>();

    sheet->gameObject()->SetActive(false);
    window->SetActive(false);
    if (auto* panels = parent->gameObject()->GetComponent<Scripts::UI::PanelGame>()) {
        panels->panels.resize(std::max<size_t>(panels->panels.size(), Scripts::UI::PanelGame::kChatPanel + 1));
        panels->panels[Scripts::UI::PanelGame::kChatPanel] = window;
    }
    return chat;
}

}  // namespace app
