#pragma once
// The conversational side of one character: its name and description, the dialogue of this run
// that goes out with every request, and the chat window's send button while its chat is open.
// A text line costs one unit of energy and comes back as a bubble that is stored, animated and
// spoken; in picture mode the button asks for coins and has a picture drawn. It owns `messages`
// and the requests it starts (they stop with it); everything else is a scene reference.
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/animation/Animator.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Result.h"
#include "engine/core/Routine.h"
#include "engine/render/Texture2D.h"
#include "src/characters/CharacterMind.h"
#include "src/conversation/Chat.h"
#include "src/conversation/ChatConversation.h"
#include "src/conversation/ReplyStream.h"
#include "src/voice/TextToVoice.h"

class LimitStamina;

namespace Scripts::Network {
class GameNetwork;
}  // namespace Scripts::Network

namespace Scripts::NPC {

class NPCBehaviour : public engine::Cloneable<NPCBehaviour>, public Scripts::Player::CharacterMind {
public:
    // The toggle of chatTypeGroup, by sibling position, that means picture mode.
    static constexpr int kPictureMode = 1;
    // Pictures never cost less than this, whatever the cloud price says.
    static constexpr int kMinPictureCost = 10;
    static constexpr float kTalkSeconds = 1.0f;

    // Lent by the game above this folder (src/game) when it wakes; unset, there is no game.
    // The menu switcher's energy meter and the game state keeper's coins component.
    static inline std::function<LimitStamina*()> energyMeter;
    static inline std::function<Scripts::Network::GameNetwork*()> keeperCoins;

    const std::string& NPCName() const { return NPCName_; }
    const std::string& NPCInfomation() const { return NPCInfomation_; }

    // Set on the character template.
    engine::Ref<engine::Animator> animator;
    float maxSaveMessages = 3;
    engine::Ref<Scripts::Voice::TextToVoice> textToVoice;

    // This run's dialogue; never saved, never rebuilt from the stored chat history.
    std::vector<Chat> messages;
    engine::Ref<Varnel::ChatConversation> chatUI;

    // An empty or blank description becomes "Her name is " + name.
    void SetupNPC(const std::string& _name, const std::string& _description) override;
    // Shows this character's chat and makes the send button talk to it alone.
    void OpenChat();
    // What the send button does while this character's chat is open.
    void OnSend();
    void SendChat(const std::string& text);
    void AddUserChat(const std::string& text);
    // Appends the reply, then drops the oldest entry once the count reaches maxSaveMessages: one
    // entry per reply at most, so the history still grows by one per exchange.
    void AddNPCChat(const std::string& text);
    void SendTextToImage(const std::string& text);
    // The talk animation: on for at least a second, and on while the reply is still arriving or
    // any of its sentences is still to be spoken.
    engine::Routine TalkAnim(std::string text);
    // Hides the chat window only while it shows this character.
    void CloseChat();
    // Forgets this character's stored history, and its memory with it.
    void DeleteChat();

    // The memory: lines that fall out of the prompt (dropped from `messages`, or left out of a
    // request to fit) are queued in the settings store and, after a reply is shown, folded into
    // the memory text by one extra request in the background; a failed fold leaves them queued
    // for the next one. The memory goes out after the description. Off with conversation.memory.
    bool MemoryOn() const;
    // The description as the requests carry it: followed by the memory while there is one.
    std::string PromptDescription() const;
    // Starts a fold of the queued lines unless one is running or fewer than
    // MemoryFold::kFoldLines wait.
    void FoldMemory();
    // Whether a fold is on its way.
    bool Folding() const { return folding_; }

    void Start() override;

private:
    // One reply on its way: the row it grows in, the sentences already spoken, and whether its
    // line was paid for with energy (given back when no reply comes).
    struct PendingReply {
        Varnel::ChatConversation::ReplyRow row;
        ReplySentences sentences;
        bool charged = false;
        bool streamed = false;
        bool arriving = true;
    };

    void OnPartial(PendingReply& reply, const std::string& shown);
    void OnReply(PendingReply& pending, const std::string& reply);
    void OnFailure(PendingReply& reply, const std::string& line);
    void OnImage(const std::shared_ptr<engine::Texture2D>& picture);
    // Queues the lines of this run before the absolute line number `end` that are not queued yet.
    void QueueDropped(size_t end);
    void OnFolded(const std::string& startedFrom, const std::vector<Chat>& batch, engine::Result<std::string> memory);
    void SendPicture();
    void SendPaidPicture(const std::string& text, int cost);
    // A line from this character's side that is not part of the conversation.
    void Notice(const std::string& line);

    // Set by the send handler for the line it is sending: that line was paid for.
    bool charging_ = false;
    // Replies on their way; one whose routine stopped is gone from here with it.
    std::vector<std::weak_ptr<PendingReply>> pending_;
    bool Arriving();

    std::string NPCName_;
    std::string NPCInfomation_;

    // The line number (counted over this run) of messages.front(), and the first line that is not
    // queued for the memory yet: the lines before it fell out of the prompt.
    size_t firstLine_ = 0;
    size_t queuedEnd_ = 0;
    bool folding_ = false;
    engine::Coroutine fold_;
};

}  // namespace Scripts::NPC
