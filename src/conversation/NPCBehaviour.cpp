/*
 * Runs one character's side of a chat, from the player's tap to the shown and spoken answer.
 * OnSend leads to a picture paid in coins or to SendChat, whose request reports back through
 * OnPartial, OnReply and OnFailure with a PendingReply of its own. Lines that leave the prompt go
 * through QueueDropped into the stored memory, and FoldMemory and OnFolded turn them into a
 * summary that PromptDescription adds to later requests. Lines are numbered from the start of the
 * dialogue: firstLine_ is the number of messages[0], and queuedEnd_ is one past the last line
 * already dealt with.
 */
#include "src/conversation/NPCBehaviour.h"

#include <algorithm>
#include <cctype>

#include "engine/core/Base64.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/storage/SettingsStore.h"
#include "engine/ui/Toggle.h"
#include "platform/device/Haptics.h"
#include "src/cloud/FirestoreManager.h"
#include "src/conversation/CharacterMemory.h"
#include "src/conversation/MemoryFold.h"
#include "src/conversation/OpenAI.h"
#include "src/conversation/ReplyFault.h"
#include "src/economy/GameNetwork.h"
#include "src/economy/LimitStamina.h"
#include "src/ui/PanelGame.h"
#include "src/ui/PanelQuest.h"

namespace Scripts::NPC {

namespace {

// An empty text counts as blank too. The unsigned char parameter matters: isspace on a negative
// char, as UTF-8 bytes can be, is undefined.
bool IsBlank(const std::string& text) {
    return std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isspace(c) != 0; });
}

constexpr int kPictureJpegQuality = 75;

}  // namespace

void NPCBehaviour::Start() { chatUI = Varnel::ChatConversation::instance; }

void NPCBehaviour::SetupNPC(const std::string& _name, const std::string& _description) {
    NPCName_ = _name;
    // A description of nothing but spaces is replaced as well, so the prompt still names the
    // character.
    NPCInfomation_ = IsBlank(_description) ? "Her name is " + _name : _description;
}

void NPCBehaviour::OpenChat() {
    // The window registers itself only once it was first shown; until then it is found hidden.
    if (!chatUI) chatUI = Varnel::ChatConversation::instance;
    if (!chatUI) {
        if (engine::Scene* scene = gameObject()->scene()) chatUI = scene->FindObjectOfType<Varnel::ChatConversation>(true);
    }
    Varnel::ChatConversation* window = chatUI.get();
    if (!window) {
        engine::LogWarning("NPCBehaviour: the scene has no chat window; " + NPCName_ + "'s chat is not opened");
        return;
    }
    // The window is one of the game's panels: showing it through the switcher hides the others.
    if (Scripts::UI::PanelGame* panels = Scripts::UI::PanelGame::instance.get()) panels->ShowChat();
    window->gameObject()->SetActive(true);
    window->Open(true);
    if (window->nameChat) window->nameChat->text = NPCName_;
    window->LoadChat(NPCName_);
    if (window->buttonChat) {
        // The characters share one window and its button. Without this, the handler of a character
        // opened earlier would stay on and a tap would send the line to both.
        window->buttonChat->onClick.RemoveAllListeners();
        // The button may outlive this component, so the listener holds a Ref it can test rather
        // than a bare `this`.
        engine::Ref<NPCBehaviour> self = this;
        window->buttonChat->onClick.AddListener([self] {
            if (self) self->OnSend();
        });
    }
}

void NPCBehaviour::OnSend() {
    Varnel::ChatConversation* window = chatUI.get();
    if (!window || !window->inputChat) return;
    if (window->inputChat->text().empty()) return;
    engine::Toggle* mode = window->chatTypeGroup ? window->chatTypeGroup->GetFirstActiveToggle() : nullptr;
    if (!mode) return;

    // The position of the active toggle among its siblings picks the mode, so reordering the
    // toggles in the scene changes what the button does.
    if (mode->transform()->GetSiblingIndex() == kPictureMode) {
        SendPicture();
        return;
    }

    LimitStamina* energy = energyMeter ? energyMeter() : nullptr;
    // Nothing is sent and the field keeps its text, so the player can send the same line once
    // there is energy.
    if (energy && energy->currentStamina < 1) {
        energy->ShowQuestReward();
        return;
    }
    if (!energy) engine::LogWarning("NPCBehaviour: no energy meter in the scene; the line costs nothing");
    // Paid before the request starts: a request refused at once gives the unit straight back.
    if (energy) energy->ReduceStamina();
    // Set only around this call: SendChat copies it into the PendingReply, so a line sent from
    // elsewhere is marked uncharged and its failure refunds nothing.
    charging_ = energy != nullptr;
    SendChat(window->inputChat->text());
    charging_ = false;
    window->inputChat->SetText("");
    platform::device::Haptics::LightTapCurrent();
}

// Checks the service, works out the price and asks the player. Coins are taken only after the
// player agrees, and the drawing starts only once the payment is reported complete.
void NPCBehaviour::SendPicture() {
    // Nothing is asked for, and nothing paid, for a picture no service can draw.
    OpenAI* client = OpenAI::instance.get();
    if (!client || !client->CanDraw()) {
        engine::LogWarning("NPCBehaviour: no picture service is set (openai.imageEndpoint); no picture is asked for");
        Notice(ReplyFault::NoPictureService());
        return;
    }
    varnel::Cloud::FirestoreManager* cloud = varnel::Cloud::FirestoreManager::instance.get();
    const int price = cloud ? cloud->dallECost : 0;
    // The larger of the two prices; without the cloud component the price counts as 0.
    const int cost = price > kMinPictureCost ? price : kMinPictureCost;
    Scripts::UI::PanelQuest* quest = Scripts::UI::PanelQuest::instance.get();
    if (!quest) {
        engine::LogWarning("NPCBehaviour: no question panel in the scene; no picture is asked for");
        return;
    }
    engine::Ref<NPCBehaviour> self = this;
    quest->SetNewQuest("Do you want to use " + std::to_string(cost) + " coins to create image from text?", true, "Yes")
        .AddListener([self, cost] {
            // Looked up when the player answers, not when the question is asked, since the scene
            // may have changed in between.
            Scripts::Network::GameNetwork* network = keeperCoins ? keeperCoins() : nullptr;
            if (!network) {
                engine::LogWarning("NPCBehaviour: no coins component in the scene; no picture is made");
                return;
            }
            // The payment may complete after the coins component is gone; the Ref lets the refund
            // below test for that.
            engine::Ref<Scripts::Network::GameNetwork> coins = network;
            network->CoinDecrease(cost, [self, coins, cost](bool complete) {
                if (!complete) return;
                if (!self || !self->chatUI || !self->chatUI->inputChat) {
                    // Paid for, but nobody is left to draw it.
                    if (coins) coins->CoinIncrease(cost);
                    return;
                }
                // The field as it reads now: the player may have edited it while the coins were paid.
                self->SendPaidPicture(self->chatUI->inputChat->text(), cost);
                self->chatUI->inputChat->SetText("");
            });
        });
    platform::device::Haptics::LightTapCurrent();
}

// Records and shows the player's line, then starts the request. The callbacks share ownership of
// one PendingReply, which keeps the charge, the bubble and the sentence state of this reply apart
// from those of other requests in flight.
void NPCBehaviour::SendChat(const std::string& text) {
    AddUserChat(text);
    // The player's bubble first: a reply that fails at once then answers below it.
    if (Varnel::ChatConversation* window = chatUI.get())
        window->NewChat(window->playerUid, window->playerName, text, NPCName_, false);
    auto pending = std::make_shared<PendingReply>();
    pending->charged = charging_;
    OpenAI* client = OpenAI::instance.get();
    if (!client) {
        engine::LogWarning("NPCBehaviour: the scene has no completion client; " + NPCName_ + " does not answer");
        // Goes through the same path as a failed request, so the energy OnSend took is given back
        // here too.
        OnFailure(*pending, ReplyFault::NoService());
        return;
    }
    // A fold on the local model would hold this reply up behind it: it gives way, and its lines
    // wait for the fold after this reply.
    if (folding_ && client->UsesLocalModel()) {
        // No line is lost: the stored queue is trimmed only in OnFolded. The flag has to be
        // cleared by hand because a stopped routine no longer calls back, and FoldMemory returns
        // early while it is set.
        StopCoroutine(fold_);
        folding_ = false;
    }
    // Lines the request leaves out to fit fell out of the prompt: they go to the memory.
    OpenAI::LeftOutCallback leftOut;
    if (MemoryOn()) leftOut = [this, first = firstLine_](size_t count) { QueueDropped(first + count); };
    // The routine runs on this component, so `this` is alive whenever one of these runs.
    pending_.push_back(pending);
    StartCoroutine(client->ChatAsync(
        PromptDescription(), messages, [this, pending](std::string reply) { OnReply(*pending, reply); },
        [this, pending](const std::string& shown) { OnPartial(*pending, shown); },
        [this, pending](std::string line) { OnFailure(*pending, line); }, std::move(leftOut)));
}

void NPCBehaviour::OnPartial(PendingReply& pending, const std::string& shown) {
    if (!pending.streamed) {
        // A new reply silences what the character was still saying.
        pending.streamed = true;
        // Done once per reply, on its first partial text; later partials only add sentences to the
        // voice.
        if (textToVoice) textToVoice->BeginReply();
        StartCoroutine(TalkAnim(shown));
    }
    // The row that comes back is kept for the next partial and for EndReply, so the reply goes on
    // in the same bubble.
    if (Varnel::ChatConversation* window = chatUI.get())
        pending.row = window->GrowReply(pending.row, NPCName_, NPCName_, shown);
    for (const std::string& sentence : pending.sentences.Take(shown))
        if (textToVoice) textToVoice->QueueSentence(sentence);
}

// True while some request is still waiting for its answer. pending_ holds weak pointers, so a
// request whose callbacks are gone expires and is pruned here instead of keeping the character
// talking.
bool NPCBehaviour::Arriving() {
    std::erase_if(pending_, [](const std::weak_ptr<PendingReply>& p) { return p.expired(); });
    return std::any_of(pending_.begin(), pending_.end(), [](const std::weak_ptr<PendingReply>& p) {
        auto reply = p.lock();
        return reply && reply->arriving;
    });
}

// Finishes a reply in one of two ways. If nothing was streamed, the bubble, animation and speech
// all start here; otherwise OnPartial has started them, and only the row is closed and the
// remaining sentences are spoken. AddNPCChat comes before FoldMemory because it may queue the line
// that makes a fold due.
void NPCBehaviour::OnReply(PendingReply& pending, const std::string& reply) {
    pending.arriving = false;
    AddNPCChat(reply);
    if (!pending.streamed) {
        if (Varnel::ChatConversation* window = chatUI.get()) window->NewChat(NPCName_, NPCName_, reply, NPCName_, false);
        StartCoroutine(TalkAnim(reply));
        if (textToVoice) textToVoice->AddSpeak(reply);
    } else {
        if (Varnel::ChatConversation* window = chatUI.get())
            window->EndReply(pending.row, NPCName_, NPCName_, reply, NPCName_);
        // The sentence state that followed the partial texts now gets the complete reply, with the
        // closing flag set only here.
        for (const std::string& sentence : pending.sentences.Take(reply, true))
            if (textToVoice) textToVoice->QueueSentence(sentence);
    }
    // The reply is shown: what fell out of the prompt is folded in the background.
    FoldMemory();
}

// The player's line stays in messages, so the next request still contains it.
void NPCBehaviour::OnFailure(PendingReply& pending, const std::string& line) {
    pending.arriving = false;
    if (pending.charged) {
        if (LimitStamina* energy = energyMeter ? energyMeter() : nullptr) energy->RefundStamina();
        // Cleared so that one charge is refunded at most once.
        pending.charged = false;
    }
    Notice(line);
}

void NPCBehaviour::Notice(const std::string& line) {
    if (Varnel::ChatConversation* window = chatUI.get()) window->ShowNotice(NPCName_, NPCName_, line);
}

void NPCBehaviour::AddUserChat(const std::string& text) { messages.emplace_back("Human", text); }

void NPCBehaviour::AddNPCChat(const std::string& text) {
    messages.emplace_back("AI", text);
    if (maxSaveMessages <= static_cast<float>(messages.size())) {
        // Must come before the erase, because QueueDropped copies the line out of messages. Its
        // end is firstLine_ + 1, so only the oldest line is covered, and nothing happens if a
        // request left it out earlier.
        if (MemoryOn()) QueueDropped(firstLine_ + 1);
        messages.erase(messages.begin());
        ++firstLine_;
    }
}

bool NPCBehaviour::MemoryOn() const {
    const OpenAI* client = OpenAI::instance.get();
    return client && client->memory;
}

std::string NPCBehaviour::PromptDescription() const {
    engine::SettingsStore* store = engine::SettingsStore::Current();
    // The key is tested first, so a character with no stored memory gets its plain description
    // without a load.
    if (!MemoryOn() || !store || !store->HasKey(CharacterMemory::Key(NPCName_))) return NPCInfomation_;
    return MemoryFold::Describe(NPCInfomation_, NPCName_, CharacterMemory::Load(*store, NPCName_).text);
}

// Adds the lines numbered below `end` to the stored queue, each one once. With firstLine_ 10,
// queuedEnd_ 12 and end 14, it copies messages[2] and messages[3] and moves queuedEnd_ to 14; a
// later call with end 13 returns at once.
void NPCBehaviour::QueueDropped(size_t end) {
    if (end <= queuedEnd_) return;
    engine::SettingsStore* store = engine::SettingsStore::Current();
    if (!store) {
        engine::LogWarning("NPCBehaviour: no settings store; " + NPCName_ + " forgets what falls out of the prompt");
        // Moved on although nothing was stored, so the same lines are not tried and warned about
        // again.
        queuedEnd_ = end;
        return;
    }
    bool readable = true;
    CharacterMemory memory = CharacterMemory::Load(*store, NPCName_, &readable);
    // Saving now would replace an entry that could not be read. queuedEnd_ stays, so the lines are
    // tried again by a later call.
    if (!readable) return;
    // Starting no lower than firstLine_ skips lines already erased and keeps the unsigned
    // subtraction from wrapping; the second test stops at the end of messages.
    for (size_t line = std::max(queuedEnd_, firstLine_); line < end && line - firstLine_ < messages.size(); ++line)
        memory.queue.push_back(messages[line - firstLine_]);
    // Not written: the lines count as not queued, and go with the next ones if they are still here.
    if (!memory.Save(*store, NPCName_)) {
        engine::LogError("NPCBehaviour: the lines " + NPCName_ + " is to remember could not be stored");
        return;
    }
    queuedEnd_ = end;
}

// Starts at most one fold at a time, and only when kFoldLines lines are waiting. The batch is a
// copy: the lines stay in the stored queue until OnFolded has a summary to save, so a failed or
// stopped fold leaves them for the next one.
void NPCBehaviour::FoldMemory() {
    OpenAI* client = OpenAI::instance.get();
    engine::SettingsStore* store = engine::SettingsStore::Current();
    if (folding_ || !client || !client->memory || !store) return;
    bool readable = true;
    const CharacterMemory memory = CharacterMemory::Load(*store, NPCName_, &readable);
    if (!readable || memory.queue.size() < MemoryFold::kFoldLines) return;
    const size_t count = MemoryFold::Batch(memory.queue, client->FoldBatchBytes());
    std::vector<Chat> batch(memory.queue.begin(), memory.queue.begin() + static_cast<std::ptrdiff_t>(count));
    // Set before the start because the callback, which clears it, may run inside StartCoroutine.
    folding_ = true;
    // The routine runs on this component, so `this` is alive whenever its callback runs.
    const engine::Coroutine started = StartCoroutine(client->FoldAsync(
        NPCName_, memory.text, batch, [this, from = memory.text, batch](engine::Result<std::string> folded) {
            OnFolded(from, batch, std::move(folded));
        }));
    // If the flag is already clear, the fold ended during the call and there is no running routine
    // to remember.
    if (folding_) fold_ = started;
}

// Loads the memory again, since it may have changed during the request, and keeps the summary only
// if the old text and the batch are still as they were. The failure paths return without starting
// another fold, so a failing service is not asked again until the next reply.
void NPCBehaviour::OnFolded(const std::string& startedFrom, const std::vector<Chat>& batch,
                            engine::Result<std::string> folded) {
    folding_ = false;
    const std::string lines = std::to_string(batch.size()) + (batch.size() == 1 ? " line" : " lines");
    if (!folded) {
        engine::LogWarning("NPCBehaviour: " + NPCName_ + "'s memory is not updated (" + folded.error().text + "); " + lines +
                           " wait for the next fold");
        return;
    }
    engine::SettingsStore* store = engine::SettingsStore::Current();
    if (!store) return;
    bool readable = true;
    CharacterMemory memory = CharacterMemory::Load(*store, NPCName_, &readable);
    if (!readable) return;
    // The player changed the memory while it was folded: that stays, and the lines are folded
    // into it next time.
    if (memory.text != startedFrom) {
        engine::Log("NPCBehaviour: " + NPCName_ + "'s memory was edited during a fold; " + lines + " wait for the next fold");
        return;
    }
    // Only the front of the queue is compared, because QueueDropped may have added lines at the
    // back meanwhile. With a batch of 4 and a queue now of 6, the first 4 must match; they are
    // removed and 2 remain.
    const bool taken = memory.queue.size() >= batch.size() &&
                       std::equal(batch.begin(), batch.end(), memory.queue.begin(), [](const Chat& a, const Chat& b) {
                           return a.role == b.role && a.content == b.content;
                       });
    if (!taken) {
        engine::LogWarning("NPCBehaviour: " + NPCName_ + "'s queued lines changed during a fold; the fold is not kept");
        return;
    }
    memory.queue.erase(memory.queue.begin(), memory.queue.begin() + static_cast<std::ptrdiff_t>(batch.size()));
    memory.text = std::move(*folded);
    // The summary and the shortened queue go into one save, so a line is not dropped from the
    // queue without the summary that covers it.
    if (!memory.Save(*store, NPCName_)) {
        engine::LogError("NPCBehaviour: " + NPCName_ + "'s new memory could not be stored; " + lines + " stay queued");
        return;
    }
    engine::Log("NPCBehaviour: " + NPCName_ + " remembers " + lines + " more (" + std::to_string(memory.text.size()) +
                " bytes of memory)");
    // Goes on while enough lines are waiting. Each round has removed at least one line, so the
    // chain ends once fewer than kFoldLines are left.
    FoldMemory();
}

// Talks for at least kTalkSeconds, then for as long as a reply is arriving or the voice is
// speaking. Arriving covers all requests in flight, so an earlier reply's routine does not end the
// gesture while a later one is still coming.
engine::Routine NPCBehaviour::TalkAnim(std::string) {
    if (animator) animator->SetBool("Talk", true);
    co_await engine::WaitForSeconds(kTalkSeconds);
    co_await engine::WaitWhile([this] { return Arriving() || (textToVoice && textToVoice->IsSpeaking()); });
    if (animator) animator->SetBool("Talk", false);
}

// A cost of 0 marks a picture nobody paid for: a failure returns no coins and the notice names no
// price.
void NPCBehaviour::SendTextToImage(const std::string& text) { SendPaidPicture(text, 0); }

void NPCBehaviour::SendPaidPicture(const std::string& text, int cost) {
    if (Varnel::ChatConversation* window = chatUI.get())
        window->NewChat(window->playerUid, window->playerName, text, NPCName_, false);
    OpenAI* client = OpenAI::instance.get();
    // Handles both a missing client, called directly below, and a failed request. The coins
    // component is looked up at that moment, as the request may take a while.
    const auto failed = [this, cost](std::string) {
        // The coins paid for a picture that did not come go back.
        Scripts::Network::GameNetwork* network = keeperCoins ? keeperCoins() : nullptr;
        if (cost > 0 && network) network->CoinIncrease(cost);
        Notice(cost > 0 ? ReplyFault::PictureFailed(cost) : "I couldn't draw that picture.");
    };
    if (!client) {
        engine::LogWarning("NPCBehaviour: the scene has no picture client; " + NPCName_ + " draws nothing");
        failed({});
        return;
    }
    StartCoroutine(client->CreateImage(
        text, [this](std::shared_ptr<engine::Texture2D> picture) { OnImage(picture); }, failed));
}

void NPCBehaviour::OnImage(const std::shared_ptr<engine::Texture2D>& picture) {
    if (!picture) return;
    // A chat message is text, so the picture travels as Base64 of its JPEG bytes; the final true
    // tells NewChat it is a picture.
    const std::string base64 = engine::Base64::Encode(picture->EncodeToJPG(kPictureJpegQuality));
    if (Varnel::ChatConversation* window = chatUI.get()) window->NewChat(NPCName_, NPCName_, base64, NPCName_, true);
}

void NPCBehaviour::CloseChat() {
    Varnel::ChatConversation* window = chatUI.get();
    // The window is shared, so it is hidden only while its title shows this character; another
    // character's open chat is left alone.
    if (window && window->nameChat && window->nameChat->text == NPCName_) window->gameObject()->SetActive(false);
}

void NPCBehaviour::DeleteChat() {
    if (!chatUI) chatUI = Varnel::ChatConversation::instance;
    if (!chatUI) {
        if (engine::Scene* scene = gameObject()->scene()) chatUI = scene->FindObjectOfType<Varnel::ChatConversation>(true);
    }
    if (Varnel::ChatConversation* window = chatUI.get()) window->DeleteChat(NPCName_);
    // Stopped before the memory is forgotten, so no summary of the deleted chat comes back later.
    if (folding_) {
        StopCoroutine(fold_);
        folding_ = false;
    }
    // Marks every line held now as dealt with, so none of them enters the new memory when it later
    // leaves the prompt. With firstLine_ 3 and 8 messages, queuedEnd_ becomes 11 and the next line
    // to be queued is number 11.
    queuedEnd_ = std::max(queuedEnd_, firstLine_ + messages.size());
    if (engine::SettingsStore* store = engine::SettingsStore::Current()) CharacterMemory::Forget(*store, NPCName_);
}

}  // namespace Scripts::NPC
