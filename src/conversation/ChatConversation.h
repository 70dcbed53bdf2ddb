#pragma once
// The chat window and the keeper of every character's chat history on the device. It shows one
// conversation as a list of bubbles, keeps every conversation in memory by character name and
// stores each change in the settings store ("listchat"). It owns the histories; the panel, text
// field, buttons, list and bubble templates are scene objects it refers to.
//
// When the list sits in a scroll view (a ScrollRect whose content it is), only the messages in
// view and a margin of about a screen on either side have bubbles: as the list scrolls, bubbles
// leaving the margin go back to a pool and are filled again for the messages coming in, and the
// list's padding stands for the messages without one, at the heights their bubbles had when they
// were last laid out (a message never shown yet counts at an estimate until it is). A bubble is
// measured every frame it is live, so one whose text grows (typed out, streamed) is measured anew.
#include <cstdint>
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
#include "engine/ui/ScrollRect.h"
#include "engine/ui/VerticalLayoutGroup.h"
#include "engine/ui/Text.h"
#include "engine/ui/ToggleGroup.h"
#include "src/characters/ChatTyping.h"
#include "src/conversation/ChatData.h"
#include "src/conversation/ChatHistoryJson.h"
#include "src/conversation/ChatHistoryStore.h"
#include "src/conversation/MessageText.h"

namespace Varnel {

class ChatConversation : public engine::Cloneable<ChatConversation>, public Scripts::Player::ChatTyping {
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

    // The typing event and slot, as the characters reach them.
    engine::Event<bool>& TypingEvent() override { return onTextEditEvent; }
    bool IsCurrentChat() const override { return instance.get() == this; }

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
    // Makes and fills one bubble at the top of the list for a new newest message of the list on
    // screen. A picture whose text is not a Base64 image gives no bubble (nullptr) and a logged
    // warning.
    MessageText* SpawnChatUI(const ChatData& data, bool anim);
    // The messages of the list on screen, oldest first, bubble or not.
    std::size_t shownCount() const { return shown_.size(); }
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

    // Where a reply that is still arriving shows: its row of the list on screen. A row of a list
    // that was loaded again since (another chat opened) is no row any more.
    struct ReplyRow {
        std::uint64_t list = 0;
        std::size_t row = 0;
        bool made = false;
    };
    // A reply that arrives in pieces: shows the reply as far as it came in its row (made in the
    // list on screen on the first call, or again when that list was loaded anew) and hides the
    // waiting indicator. Nothing is stored yet. Returns the row for the next call.
    ReplyRow GrowReply(ReplyRow row, const std::string& uid, const std::string& senderName, const std::string& shown);
    // The whole reply: stored under mainUid as NewChat stores a message, and shown in its row
    // (or, with no row on screen any more, as a new message).
    void EndReply(ReplyRow row, const std::string& uid, const std::string& senderName, const std::string& content,
                  const std::string& mainUid);
    // A line from the character's side that is no part of the conversation (why it cannot
    // reply): shown at once in the list on screen, never stored; the waiting indicator goes.
    void ShowNotice(const std::string& uid, const std::string& senderName, const std::string& text);

    // A sender counts as the player when playerUid contains its uid (so "Play" does too).
    bool IsPlayer(const std::string& uid) const;

    void Awake() override;
    void Start() override;
    // While the histories could not be written (a full disk), the write is tried again every
    // kRetrySeconds of real time, and when the window is shown or hidden.
    void Update() override;
    void LateUpdate() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    // A message never laid out counts at this height in the list.
    static constexpr float kEstimatedHeight = 160.0f;
    static constexpr float kRetrySeconds = 10.0f;
    static constexpr const char* kCannotSaveNotice =
        "The game cannot save right now; the disk may be full. Your chat is kept and will be saved as soon as there is room.";
    // True while the histories in memory hold lines the settings store does not.
    bool HasUnsavedChat() const { return unsaved_; }

    // Where an unreadable entry is kept aside: "listchat.unreadable", then ".unreadable.2" and on
    // for later ones, so each is kept.
    std::string UnreadableKey() const { return saveChatKey + ".unreadable"; }

private:
    void StartReload();
    // A filled bubble for one message, from the pool when it has one of the template's kind.
    MessageText* MakeBubble(const ChatData& data, bool anim);
    const MessageText* TemplateFor(const ChatData& data) const;
    void Release(MessageText* bubble);
    // Drops every bubble of the list and what it knew of the messages shown.
    void ClearList();
    // Measures the live bubbles and moves the window of live bubbles to what is in view.
    void UpdateWindow(bool force);
    float Share(std::size_t i) const;
    bool Virtual() const { return static_cast<bool>(scroll_); }

    struct Shown {
        ChatData data;
        // The bubble's height when last laid out; below zero while never laid out.
        float height = -1.0f;
        // A picture that cannot be shown: no bubble, no room.
        bool bad = false;
    };
    std::vector<Shown> shown_;
    // Counts the loads of the list, so that a reply's row knows whether it is still there.
    std::uint64_t listGeneration_ = 0;
    bool RowHere(const ReplyRow& row) const;
    // Sets the text of a row, and of its bubble while it has one.
    void SetRowText(std::size_t row, const std::string& text);
    // Messages [liveBegin_, liveEnd_) have bubbles (live_[i - liveBegin_], null for bad ones);
    // the newest is the list's first child.
    std::size_t liveBegin_ = 0;
    std::size_t liveEnd_ = 0;
    std::vector<engine::Ref<MessageText>> live_;
    std::vector<engine::Ref<engine::RectTransform>> liveRects_;
    std::vector<int> liveFrame_;
    // Bubbles out of the list, kept to be filled again.
    std::vector<engine::Ref<MessageText>> pooled_;
    engine::Ref<engine::ScrollRect> scroll_;
    engine::Ref<engine::VerticalLayoutGroup> listLayout_;
    engine::RectOffset basePadding_;
    engine::Ref<engine::GameObject> pool_;
    float lastOffset_ = -1.0f;
    float lastViewHeight_ = -1.0f;
    // The store to write to once an unreadable entry is safely aside; null when there is none.
    engine::SettingsStore* WritableStore();

    // Where each history's pieces sit in the stored entry.
    ChatHistoryStore stored_;
    // A stored entry that could not be read, kept until it is copied aside before the next write.
    std::optional<std::string> unreadable_;
    bool warnedNoStore_ = false;
    // The histories in memory hold what the last write could not store; the player has been told.
    bool unsaved_ = false;
    float nextRetry_ = 0;
    // Marks the histories unsaved; the first failure of a run of them tells the player.
    void SaveFailed();
    // After a write: marks the histories saved again, or unsaved.
    void Saved(bool written);
};

}  // namespace Varnel
