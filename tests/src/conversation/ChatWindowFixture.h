/*
 * Gives a test a freshly built chat window and an open settings store, then lets it read back what
 * the window did. The constructor resets the screen, pins the culture and opens the store before
 * it builds the object tree, because the window is meant to find all three in place. The pieces of
 * the tree are joined by assigning them to the public fields of ChatConversation. Screen, culture
 * and current store are set through static calls and outlive a test, so the destructor puts them
 * back.
 */
#pragma once
// A chat window as the game scene authors it (panel, bubble list with its vertical layout, the
// three bubble templates, the waiting indicator and the text field) over a settings store in the
// test's own data folder, with the device culture pinned to en-US.
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Clock.h"
#include "engine/core/Culture.h"
#include "engine/core/GameObject.h"
#include "engine/core/Lifecycle.h"
#include "engine/render/Screen.h"
#include "engine/storage/SettingsStore.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/VerticalLayoutGroup.h"
#include "src/conversation/ChatConversation.h"
#include "src/conversation/MessageText.h"
#include "tests/support/EngineFixture.h"

namespace conversation_testing {

class ChatWindowTest : public testing_support::EngineTest {
protected:
    // Text the time labels of the templates start with; a bubble still showing it has not had its
    // time written.
    static constexpr const char* kTemplateTime = "time";
    // Used for the root rect and for the preferred width of the layout element, so the two agree
    // in an untouched template.
    static constexpr float kTemplateWidth = 420.0f;

    // The build scope lasts until the end of the constructor, so it closes after BuildWindow has
    // assigned the last reference in chat.
    ChatWindowTest() {
        engine::Screen::Reset();
        engine::Culture::SetCurrent(&engine::Culture::EnUS());
        OpenStore();
        engine::BuildScope scope;
        BuildWindow();
    }
    // The body runs before the members are destroyed, so the current store is cleared while the
    // object it points to still exists.
    ~ChatWindowTest() override {
        engine::Culture::SetCurrent(nullptr);
        engine::Screen::Reset();
        engine::SettingsStore::SetCurrent(nullptr);
    }

    // A test may call this again to reopen the same folder, as a restart of the game would. If
    // opening fails, both store and the current store are null.
    void OpenStore() {
        // The old store is closed before the new one opens; a plain assignment would open the
        // second while the first still held the folder.
        store.reset();
        store = engine::SettingsStore::Open(dataDir()).ValueOr(nullptr);
        engine::SettingsStore::SetCurrent(store.get());
    }

    // The moment of the given local date and time.
    static engine::Clock::TimePoint Local(int year, int month, int day, int hour, int minute, int second = 0) {
        // std::tm counts years from 1900 and months from 0, so March 2024 is stored as 124 and 2.
        std::tm t{};
        t.tm_year = year - 1900;
        t.tm_mon = month - 1;
        t.tm_mday = day;
        t.tm_hour = hour;
        t.tm_min = minute;
        t.tm_sec = second;
        // A negative value makes mktime work out for itself whether daylight saving time applies
        // at that moment.
        t.tm_isdst = -1;
        return std::chrono::system_clock::from_time_t(std::mktime(&t));
    }

    // Creates a named child with a RectTransform and returns that component, so calls can be
    // nested to build a tree. Without a size the rect is zero by zero.
    static engine::RectTransform* Rect(const std::string& name, engine::Transform* parent, engine::Vector2 size = {}) {
        auto* rect = engine::GameObject::Create(name, parent)->AddComponent<engine::RectTransform>();
        rect->SetSizeDelta(size);
        return rect;
    }

    // Builds one bubble template. With picture set it gets an image and no label, and plainLabel
    // has no effect; otherwise plainLabel chooses between textLegacy with rich text off and text
    // with the label's default setting. The field that was not chosen is left alone, which is how
    // the kinds of template differ.
    Varnel::MessageText* MakeTemplate(const std::string& name, engine::Transform* parent, bool picture, bool plainLabel) {
        engine::RectTransform* root = Rect(name, parent, {kTemplateWidth, 100});
        auto* bubble = root->gameObject()->AddComponent<Varnel::MessageText>();
        bubble->backgroundChat = root->gameObject()->AddComponent<engine::Image>();
        bubble->backgroundChat->color = engine::Color(0.2f, 0.4f, 0.6f, 1.0f);
        bubble->layoutElement = root->gameObject()->AddComponent<engine::LayoutElement>();
        bubble->layoutElement->preferredWidthValue = kTemplateWidth;
        if (picture) {
            bubble->textImage = Rect("textImage", root, {300, 300})->gameObject()->AddComponent<engine::Image>();
        } else {
            auto* label = Rect("text", root, {400, 60})->gameObject()->AddComponent<engine::Text>();
            label->text = "...";
            if (plainLabel) {
                label->supportRichText = false;
                bubble->textLegacy = label;
            } else {
                bubble->text = label;
            }
        }
        bubble->textTime = Rect("textTime", root, {200, 30})->gameObject()->AddComponent<engine::Text>();
        bubble->textTime->text = kTemplateTime;
        return bubble;
    }

    // Parents are made before their children, and chat gets its references last, when the objects
    // they name exist.
    void BuildWindow() {
        engine::GameObject* canvasObject = engine::GameObject::Create("Canvas");
        canvasObject->AddComponent<engine::Canvas>();
        window = engine::GameObject::Create("ChatWindow", canvasObject->transform());
        window->AddComponent<engine::RectTransform>();
        chat = window->AddComponent<Varnel::ChatConversation>();

        engine::RectTransform* panel = Rect("chatUI", window->transform(), {0, 0});
        engine::RectTransform* list = Rect("contentMessage", panel, {1000, 1200});
        list->gameObject()->AddComponent<engine::VerticalLayoutGroup>();
        engine::GameObject* waiting = engine::GameObject::Create("waittingOpponent", panel);
        waiting->SetActive(false);
        engine::RectTransform* field = Rect("inputChat", panel, {800, 120});
        auto* input = field->gameObject()->AddComponent<engine::InputField>();
        input->textComponent = Rect("Text", field, {800, 120})->gameObject()->AddComponent<engine::Text>();

        // The templates sit under a root of their own, outside the canvas and switched off before
        // they are made, so they are not part of the visible window.
        engine::GameObject* templates = engine::GameObject::Create("Templates");
        templates->SetActive(false);
        chat->otherMessagePrefab = MakeTemplate("otherMessagePrefab", templates->transform(), false, false);
        chat->otherMessageImagePrefab = MakeTemplate("otherMessageImagePrefab", templates->transform(), true, false);
        chat->yourMessagePrefab = MakeTemplate("yourMessagePrefab", templates->transform(), false, true);
        chat->chatUI = panel;
        chat->contentMessage = list;
        chat->waittingOpponent = waiting;
        chat->inputChat = input;
        chat->nameChat = Rect("nameChat", panel)->gameObject()->AddComponent<engine::Text>();
    }

    // The bubbles in list order (the newest first).
    std::vector<Varnel::MessageText*> Bubbles() const {
        std::vector<Varnel::MessageText*> out;
        engine::Transform* list = chat->contentMessage.get();
        // There is one entry for each child, so the size of the result is also the number of
        // children in the list.
        for (int i = 0; i < list->childCount(); ++i)
            out.push_back(list->GetChild(i)->gameObject()->GetComponent<Varnel::MessageText>());
        return out;
    }
    // A picture bubble has no label and gives an empty string, which looks the same as a label
    // with empty text.
    static std::string Shown(const Varnel::MessageText* bubble) {
        const engine::Text* label = bubble->label();
        return label ? label->text : std::string();
    }
    // Reads the saved history as raw text from the store, not from the state the window holds in
    // memory.
    std::string Stored() const { return store->GetString("listchat"); }

    // Owns the store; the engine is handed a bare pointer to it, so replacing it must go through
    // OpenStore.
    std::unique_ptr<engine::SettingsStore> store;
    engine::GameObject* window = nullptr;
    Varnel::ChatConversation* chat = nullptr;
};

}  // namespace conversation_testing
