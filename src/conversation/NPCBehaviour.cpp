/*
 * Carries a line from the chat window's input field to the completion or picture client and brings
 * the answer back as a bubble. OpenChat binds the send button to OnSend, which looks at the active
 * toggle: a text line needs energy, a picture needs a confirmed payment in coins. SetupNPC has to
 * run before that, because the name picks the stored history and the description goes out with
 * each text request. The text dialogue is kept in messages, while the window receives its own copy
 * of each line through NewChat.
 */
#include "src/conversation/NPCBehaviour.h"

#include <algorithm>
#include <cctype>

#include "engine/core/Base64.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/ui/Toggle.h"
#include "platform/device/Haptics.h"
#include "src/cloud/FirestoreManager.h"
#include "src/conversation/OpenAI.h"
#include "src/economy/GameNetwork.h"
#include "src/economy/LimitStamina.h"
#include "src/game/MenuGame.h"
#include "src/game/PanelGame.h"
#include "src/game/PanelQuest.h"
#include "src/game/PlayerGame.h"

namespace Scripts::NPC {

namespace {

bool IsBlank(const std::string& text) {
    // An empty text counts as blank, since all_of is true for an empty range. The unsigned char
    // matters: isspace is undefined for the negative values a plain char can have with non-ASCII
    // bytes.
    return std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isspace(c) != 0; });
}

constexpr int kPictureJpegQuality = 75;

}  // namespace

void NPCBehaviour::Start() { chatUI = Varnel::ChatConversation::instance; }

void NPCBehaviour::SetupNPC(const std::string& _name, const std::string& _description) {
    NPCName_ = _name;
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
        // The characters share one window and one button. Without this, a line would also go to
        // each character whose chat was opened before, and twice to this one after a second
        // opening.
        window->buttonChat->onClick.RemoveAllListeners();
        // The listener stays on the button after this call, so it holds a Ref and tests it instead
        // of relying on this.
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

    // The mode is the toggle's position among its siblings, so reordering the toggles in the scene
    // changes what the button does.
    if (mode->transform()->GetSiblingIndex() == kPictureMode) {
        SendPicture();
        return;
    }

    Scripts::UI::MenuGame* menu = Scripts::UI::MenuGame::instance.get();
    LimitStamina* energy = menu ? menu->limitStamina.get() : nullptr;
    // Tested before anything is sent, so with no energy left the typed line stays in the field.
    if (energy && energy->currentStamina < 1) {
        energy->ShowQuestReward();
        return;
    }
    if (!energy) engine::LogWarning("NPCBehaviour: no energy meter in the scene; the line costs nothing");
    SendChat(window->inputChat->text());
    window->inputChat->SetText("");
    if (energy) energy->ReduceStamina();
    platform::device::Haptics::LightTapCurrent();
}

void NPCBehaviour::SendPicture() {
    varnel::Cloud::FirestoreManager* cloud = varnel::Cloud::FirestoreManager::instance.get();
    const int price = cloud ? cloud->dallECost : 0;
    // A price of 25 costs 25; a price of 4, or no cloud manager at all, costs 10.
    const int cost = price > kMinPictureCost ? price : kMinPictureCost;
    Scripts::UI::PanelQuest* quest = Scripts::UI::PanelQuest::instance.get();
    if (!quest) {
        engine::LogWarning("NPCBehaviour: no question panel in the scene; no picture is asked for");
        return;
    }
    engine::Ref<NPCBehaviour> self = this;
    // The cost is copied into the answer's callback, so the player pays the amount the question
    // showed even if the cloud price changes meanwhile.
    quest->SetNewQuest("Do you want to use " + std::to_string(cost) + " coins to create image from text?", true, "Yes")
        .AddListener([self, cost] {
            Scripts::Player::PlayerGame* game = Scripts::Player::PlayerGame::instance.get();
            Scripts::Network::GameNetwork* network = game ? game->network.get() : nullptr;
            if (!network) {
                engine::LogWarning("NPCBehaviour: no coins component in the scene; no picture is made");
                return;
            }
            // Payment answers through a callback, and the picture is requested only once it
            // reports success.
            network->CoinDecrease(cost, [self](bool complete) {
                if (!complete || !self || !self->chatUI || !self->chatUI->inputChat) return;
                // The field as it reads now: the player may have edited it while the coins were paid.
                self->SendTextToImage(self->chatUI->inputChat->text());
                self->chatUI->inputChat->SetText("");
            });
        });
    platform::device::Haptics::LightTapCurrent();
}

void NPCBehaviour::SendChat(const std::string& text) {
    // Must come before ChatAsync, which takes its own copy of messages: added later, the new line
    // would be absent from the request it is meant for.
    AddUserChat(text);
    if (OpenAI* client = OpenAI::instance.get()) {
        StartCoroutine(client->ChatAsync(NPCInfomation_, messages, [this](std::string reply) { OnReply(reply); }));
    } else {
        engine::LogWarning("NPCBehaviour: the scene has no completion client; " + NPCName_ + " does not answer");
    }
    if (Varnel::ChatConversation* window = chatUI.get())
        window->NewChat(window->playerUid, window->playerName, text, NPCName_, false);
}

// The routine delivering the reply runs on this component, so `this` is alive here.
void NPCBehaviour::OnReply(const std::string& reply) {
    // Stored before the bubble, animation and voice, so the next request carries this reply.
    AddNPCChat(reply);
    if (Varnel::ChatConversation* window = chatUI.get()) window->NewChat(NPCName_, NPCName_, reply, NPCName_, false);
    StartCoroutine(TalkAnim(reply));
    if (textToVoice) textToVoice->AddSpeak(reply);
}

void NPCBehaviour::AddUserChat(const std::string& text) { messages.emplace_back("Human", text); }

void NPCBehaviour::AddNPCChat(const std::string& text) {
    messages.emplace_back("AI", text);
    // With the default of 3, the first exchange leaves two entries. The second makes four and
    // drops the first Human line, so the dialogue then begins with an AI entry.
    if (maxSaveMessages <= static_cast<float>(messages.size())) messages.erase(messages.begin());
}

engine::Routine NPCBehaviour::TalkAnim(std::string) {
    if (animator) animator->SetBool("Talk", true);
    // The gesture lasts this long whatever the length of the reply. The animator is tested again
    // afterwards because it may have gone during the wait.
    co_await engine::WaitForSeconds(kTalkSeconds);
    if (animator) animator->SetBool("Talk", false);
}

// The description goes to the window but not into messages, so later text requests do not mention
// pictures.
void NPCBehaviour::SendTextToImage(const std::string& text) {
    if (OpenAI* client = OpenAI::instance.get()) {
        StartCoroutine(client->CreateImage(text, [this](std::shared_ptr<engine::Texture2D> picture) { OnImage(picture); }));
    } else {
        engine::LogWarning("NPCBehaviour: the scene has no picture client; " + NPCName_ + " draws nothing");
    }
    if (Varnel::ChatConversation* window = chatUI.get())
        window->NewChat(window->playerUid, window->playerName, text, NPCName_, false);
}

void NPCBehaviour::OnImage(const std::shared_ptr<engine::Texture2D>& picture) {
    if (!picture) return;
    // The picture travels as text through the same NewChat call as a reply; the final true marks
    // it as a picture.
    const std::string base64 = engine::Base64::Encode(picture->EncodeToJPG(kPictureJpegQuality));
    if (Varnel::ChatConversation* window = chatUI.get()) window->NewChat(NPCName_, NPCName_, base64, NPCName_, true);
}

void NPCBehaviour::CloseChat() {
    Varnel::ChatConversation* window = chatUI.get();
    // The name label, written by OpenChat, tells whose chat is showing, so closing one character
    // leaves another's chat open.
    if (window && window->nameChat && window->nameChat->text == NPCName_) window->gameObject()->SetActive(false);
}

void NPCBehaviour::DeleteChat() {
    // The same search as in OpenChat, so a history can be deleted before the window was ever
    // shown. The entries in messages are not touched.
    if (!chatUI) chatUI = Varnel::ChatConversation::instance;
    if (!chatUI) {
        if (engine::Scene* scene = gameObject()->scene()) chatUI = scene->FindObjectOfType<Varnel::ChatConversation>(true);
    }
    if (Varnel::ChatConversation* window = chatUI.get()) window->DeleteChat(NPCName_);
}

}  // namespace Scripts::NPC
