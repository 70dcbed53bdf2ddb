#pragma once
// The chat window and the keeper of every character's chat history on the device. It shows one
// conversation as a list of bubbles, keeps every conversation in memory by character name and
// writes them all to the settings store ("listchat") after every change. It owns the histories;
// the panel, text field, buttons, list and bubble templates are scene objects it refers to.
#include <optional>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/ToggleGroup.h"
#include "src/conversation/ChatData.h"
#include "src/conversation/ChatHistoryJson.h"
#include "src/conversation/ChatHistoryStore.h"
#include "src/conversation/MessageText.h"

namespace Varnel {

class ChatConversation : public engine::Cloneable<ChatConversation> {
public:
    // Raised with true when the text field gains the focus and false when it loses it, so
    // character control can pause while the player types.
    class OnTextEditEvent : public engine::Event<bool> {};

    // The panel's open height on a 16:9 (or wider) safe area; taller screens scale it up.
    static constexpr float kOpenHeight = 1600.0f;
    // Room left above the sheet for the top bar and the header pills when the window is too short
    // for kOpenHeight.
    static constexpr float kTopBarClearance = 330.0f;
    static constexpr float kReferenceRatio = 1.7777778f;
    static constexpr float kSlideSeconds = 1.0f;

    // The chat window of the running scene; set when created, cleared when destroyed.
    static inline engine::Ref<ChatConversation> instance;

    OnTextEditEvent onTextEditEvent;

    // Scene settings.
    engine::Ref<engine::Text> nameChat;
    engine::Ref<engine::InputField> inputChat;
    engine::Ref<engine::Button> buttonChat;
    engine::Ref<engine::ToggleGroup> chatTypeGroup;
    engine::Ref<engine::RectTransform> chatUI;
    engine::Ref<MessageText> otherMessagePrefab;
    engine::Ref<MessageText> otherMessageImagePrefab;
    engine::Ref<MessageText> yourMessagePrefab;
    engine::Ref<engine::Transform> contentMessage;
    engine::Ref<engine::GameObject> waittingOpponent;

    // Every history by character name; empty until first read from the settings store.
    std::optional<ChatDict> chatDict;
    std::string saveChatKey = "listchat";
    std::string playerUid = "Player";
    std::string playerName = "m";

    // Slides the chat panel open (to the height the safe area calls for) or shut over 1 second.
    void Open(bool active);
    // Shows the stored history of chatuid, newest message first in the list.
    void LoadChat(const std::string& chatuid);
    // Shows one new message in the list on screen and stores it under mainUid.
    void NewChat(const std::string& uid, const std::string& senderName, const std::string& content,
                 const std::string& mainUid, bool isTexture);
    // Forgets the history of chatuid; the bubbles on screen stay.
    void DeleteChat(const std::string& chatuid);
    // Moves the history of a renamed character to its new name, so the character keeps its
    // conversation: its own messages are signed with the new name, and a history already kept
    // under the new name (no living character has it) stays, before the moved messages. Nothing
    // is written when the name is the same or the old name has no history.
    void RenameChat(const std::string& oldName, const std::string& newName);
    // The keeper of the histories in scene, found whether or not the window was ever shown (its
    // Awake, which sets instance, runs only then): renames and deletions by name go through it,
    // so a history follows its character before the chat was opened. Null without a chat window.
    static ChatConversation* Store(engine::Scene* scene);
    // Makes and fills one bubble at the top of the list. A picture whose text is not a Base64
    // image gives no bubble (nullptr) and a logged warning.
    MessageText* SpawnChatUI(const ChatData& data, bool anim);
    void AddChatToDict(const std::string& otheruid, const ChatData& data);
    // Writes every history (after a deletion or a rename; the cost grows with the histories).
    void SaveChatToLocal();
    // Writes the newest message of otheruid's history, just added with AddChatToDict: one piece
    // of the entry, the same cost at 10 stored lines as at 30,000. Whatever else changed in
    // memory since the last write (besides that one message) makes it write everything instead.
    void SaveNewestChatToLocal(const std::string& otheruid);
    // Reads the histories once per run; later calls keep what is in memory.
    void LoadChatFromLocal();
    // Turns the list's vertical layout off until the end of the frame and on again, so the list
    // lays itself out anew.
    engine::Routine ReloadUI();

    // A sender counts as the player when playerUid contains its uid (so "Play" does too).
    bool IsPlayer(const std::string& uid) const;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    // Where an unreadable entry is kept aside: "listchat.unreadable", then ".unreadable.2" and on
    // for later ones, so each is kept.
    std::string UnreadableKey() const { return saveChatKey + ".unreadable"; }

private:
    void StartReload();
    // The store to write to once an unreadable entry is safely aside; null when there is none.
    engine::SettingsStore* WritableStore();

    // Where each history's pieces sit in the stored entry.
    ChatHistoryStore stored_;
    // A stored entry that could not be read, kept until it is copied aside before the next write.
    std::optional<std::string> unreadable_;
    bool warnedNoStore_ = false;
};

}  // namespace Varnel
