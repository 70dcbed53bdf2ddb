#include "src/conversation/ChatConversation.h"

#include <algorithm>
#include <memory>

#include "engine/core/Base64.h"
#include "engine/core/Clock.h"
#include "engine/core/Culture.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/math/Quaternion.h"
#include "engine/render/Screen.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"
#include "engine/storage/SettingsStore.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/VerticalLayoutGroup.h"
#include "src/ui/PanelQuest.h"

namespace Varnel {

using engine::SettingsStore;

void ChatConversation::Awake() {
    if (instance && instance.get() != this)
        engine::LogWarning("ChatConversation: a second chat window was created; the newest one is used");
    instance = this;
}

void ChatConversation::Start() {
    if (!inputChat) {
        engine::LogWarning("ChatConversation: no text field set; typing does not pause character control");
        return;
    }
    // The listener is not taken off when the window goes, so it tests a Ref instead of using
    // `this`.
    engine::Ref<ChatConversation> self = this;
    inputChat->onFocusChanged.AddListener([self](bool focused) {
        if (self) self->onTextEditEvent.Invoke(focused);
    });
}

ChatConversation* ChatConversation::Store(engine::Scene* scene) {
    if (ChatConversation* shown = instance.get()) return shown;
    return scene ? scene->FindObjectOfType<ChatConversation>(true) : nullptr;
}

void ChatConversation::Update() {
    if (unsaved_ && engine::Time::unscaledTime() >= nextRetry_) SaveChatToLocal();
}

void ChatConversation::OnEnable() {
    if (unsaved_) SaveChatToLocal();
}

void ChatConversation::OnDisable() {
    if (unsaved_) SaveChatToLocal();
}

void ChatConversation::OnDestroy() {
    if (unsaved_) {
        SaveChatToLocal();
        if (unsaved_) engine::LogError("ChatConversation: the game ends with chat lines that could not be saved");
    }
    if (instance.get() == this) instance = nullptr;
}

void ChatConversation::SaveFailed() {
    nextRetry_ = engine::Time::unscaledTime() + kRetrySeconds;
    if (unsaved_) return;
    unsaved_ = true;
    engine::LogError("ChatConversation: the chat histories could not be saved; they are kept in memory and saved again when there is room");
    if (Scripts::UI::PanelQuest* quest = Scripts::UI::PanelQuest::instance.get()) quest->SetNewQuest(kCannotSaveNotice, false, "OK");
}

// An empty uid is found at position 0 and so counts as the player too; case matters, so "player"
// does not match "Player".
bool ChatConversation::IsPlayer(const std::string& uid) const { return playerUid.find(uid) != std::string::npos; }

void ChatConversation::Open(bool active) {
    engine::RectTransform* panel = chatUI.get();
    if (!panel) {
        engine::LogWarning("ChatConversation: no chat panel set; nothing slides");
        return;
    }
    engine::Tweens::Kill(panel);
    if (active) {
        panel->SetSizeDelta({0, 0});
        panel->gameObject()->SetActive(true);
        const engine::Rect safe = engine::Screen::safeArea();
        const float ratio = safe.width > 0 ? safe.height / safe.width : kReferenceRatio;
        float height = ratio <= kReferenceRatio ? kOpenHeight : kOpenHeight * ratio / kReferenceRatio;
        // A landscape (or nearly square) window is shorter than the sheet: it then stops below the
        // top bar and the header pills, so its header, Close and the mode tabs stay on screen.
        if (engine::Canvas* canvas = panel->GetComponentInParent<engine::Canvas>())
            if (const auto* area = canvas->rootCanvas()->gameObject()->GetComponent<engine::RectTransform>();
                area && area->rect().height < kOpenHeight && height > area->rect().height)
                height = std::max(area->rect().height - kTopBarClearance, 0.0f);
        engine::Tweens::SizeDelta(panel, {0, height}, kSlideSeconds);
        return;
    }
    engine::Ref<engine::GameObject> panelObject = panel->gameObject();
    engine::Tweens::SizeDelta(panel, {0, 0}, kSlideSeconds)
        ->SetEase(engine::Ease::OutQuint)
        .OnComplete([panelObject] {
            if (panelObject) panelObject->SetActive(false);
        });
}

void ChatConversation::ClearList() {
    if (contentMessage) {
        // From the last child, since each destroyed child leaves the list at once.
        for (int i = contentMessage->childCount() - 1; i >= 0; --i) engine::Destroy(contentMessage->GetChild(i)->gameObject());
    }
    shown_.clear();
    ++listGeneration_;
    live_.clear();
    liveRects_.clear();
    liveFrame_.clear();
    liveBegin_ = liveEnd_ = 0;
    lastOffset_ = lastViewHeight_ = -1.0f;
    if (listLayout_) listLayout_->padding = basePadding_;
}

void ChatConversation::LoadChat(const std::string& chatuid) {
    LoadChatFromLocal();
    ClearList();
    scroll_ = nullptr;
    if (contentMessage) {
        if (!listLayout_) {
            listLayout_ = contentMessage->gameObject()->GetComponent<engine::VerticalLayoutGroup>();
            if (listLayout_) basePadding_ = listLayout_->padding;
        }
        engine::ScrollRect* scroll = contentMessage->gameObject()->GetComponentInParent<engine::ScrollRect>();
        // Only a list that scrolls, with a layout to pad, keeps bubbles for what is in view alone.
        if (scroll && scroll->content.get() == contentMessage.get() && listLayout_) scroll_ = scroll;
    }
    const auto it = chatDict->find(chatuid);
    if (it != chatDict->end()) {
        if (Virtual()) {
            shown_.reserve(it->second.size());
            for (const ChatData& message : it->second) shown_.push_back({message});
            liveBegin_ = liveEnd_ = shown_.size();
            if (auto* content = dynamic_cast<engine::RectTransform*>(contentMessage.get()))
                content->SetAnchoredPosition({content->anchoredPosition().x, 0});
            UpdateWindow(true);
        } else {
            for (const ChatData& message : it->second) SpawnChatUI(message, false);
        }
    }
    StartReload();
}

void ChatConversation::LateUpdate() { UpdateWindow(false); }

float ChatConversation::Share(std::size_t i) const {
    const Shown& s = shown_[i];
    if (s.bad) return 0.0f;
    return (s.height < 0 ? kEstimatedHeight : s.height) + (listLayout_ ? listLayout_->spacing : 0.0f);
}

void ChatConversation::UpdateWindow(bool force) {
    if (!Virtual() || !contentMessage || !listLayout_) return;
    auto* content = dynamic_cast<engine::RectTransform*>(contentMessage.get());
    engine::RectTransform* view = scroll_->viewport ? scroll_->viewport.get() : dynamic_cast<engine::RectTransform*>(scroll_->transform());
    if (!content || !view) return;

    // A bubble counts as laid out two frames after it was filled: the list's own relayout
    // (ReloadUI) holds its layout back until the end of the first.
    const int frame = engine::Time::frameCount();
    bool changed = force;
    for (std::size_t k = 0; k < live_.size(); ++k) {
        if (!live_[k] || !liveRects_[k] || frame < liveFrame_[k] + 2) continue;
        const float h = liveRects_[k]->rect().height;
        Shown& s = shown_[liveBegin_ + k];
        if (h != s.height) {
            s.height = h;
            changed = true;
        }
    }
    const float offset = std::max(content->anchoredPosition().y, 0.0f);
    // A sheet still sliding open can be shorter than its own margins.
    const float viewHeight = std::max(view->rect().height, 0.0f);
    if (!changed && offset == lastOffset_ && viewHeight == lastViewHeight_) return;
    lastOffset_ = offset;
    lastViewHeight_ = viewHeight;

    // The window: from the newest (the list's top) down, the messages whose rows meet the view
    // widened by a margin of a screen on either side.
    const float margin = std::max(viewHeight, 400.0f);
    const float low = offset - margin;
    const float high = offset + viewHeight + margin;
    const std::size_t n = shown_.size();
    float y = basePadding_.top;
    float newer = 0.0f;
    float inside = 0.0f;
    std::size_t begin = 0;
    std::size_t end = 0;
    bool started = false;
    for (std::size_t i = n; i-- > 0;) {
        const float share = Share(i);
        if (!started) {
            if (y + share < low && i > 0) {
                y += share;
                newer += share;
                continue;
            }
            started = true;
            end = i + 1;
        }
        if (y > high) {
            begin = i + 1;
            break;
        }
        y += share;
        inside += share;
    }
    float older = 0.0f;
    for (std::size_t i = 0; i < begin; ++i) older += Share(i);

    // Bubbles leaving the window go back to the pool; those coming in are filled.
    while (liveBegin_ < liveEnd_ && liveBegin_ < begin) {
        Release(live_.front().get());
        live_.erase(live_.begin());
        liveRects_.erase(liveRects_.begin());
        liveFrame_.erase(liveFrame_.begin());
        ++liveBegin_;
    }
    while (liveEnd_ > liveBegin_ && liveEnd_ > end) {
        Release(live_.back().get());
        live_.pop_back();
        liveRects_.pop_back();
        liveFrame_.pop_back();
        --liveEnd_;
    }
    if (liveBegin_ == liveEnd_) liveBegin_ = liveEnd_ = end;
    auto fill = [&](std::size_t i, bool newest) {
        MessageText* bubble = MakeBubble(shown_[i].data, false);
        if (!bubble) shown_[i].bad = true;
        else if (newest) bubble->transform()->SetSiblingIndex(0);
        else bubble->transform()->SetAsLastSibling();
        return bubble;
    };
    while (liveEnd_ < end) {
        MessageText* bubble = fill(liveEnd_++, true);
        live_.push_back(bubble);
        liveRects_.emplace_back(bubble ? dynamic_cast<engine::RectTransform*>(bubble->transform()) : nullptr);
        liveFrame_.push_back(frame);
    }
    while (liveBegin_ > begin) {
        MessageText* bubble = fill(--liveBegin_, false);
        live_.insert(live_.begin(), bubble);
        liveRects_.insert(liveRects_.begin(), engine::Ref<engine::RectTransform>(bubble ? dynamic_cast<engine::RectTransform*>(bubble->transform()) : nullptr));
        liveFrame_.insert(liveFrame_.begin(), frame);
    }
    (void)inside;
    listLayout_->padding.top = basePadding_.top + newer;
    listLayout_->padding.bottom = basePadding_.bottom + older;
}

const MessageText* ChatConversation::TemplateFor(const ChatData& data) const {
    return IsPlayer(data.senderuid) ? yourMessagePrefab.get()
           : data.texture           ? otherMessageImagePrefab.get()
                                    : otherMessagePrefab.get();
}

void ChatConversation::Release(MessageText* bubble) {
    if (!bubble) return;
    if (!pool_) {
        engine::GameObject* pool = engine::GameObject::Create("bubblePool", transform());
        pool->SetActive(false);
        pool_ = pool;
    }
    if (engine::Text* label = bubble->label()) engine::Tweens::Kill(label);
    bubble->transform()->SetParent(pool_->transform(), false);
    pooled_.push_back(bubble);
}

void ChatConversation::NewChat(const std::string& uid, const std::string& senderName, const std::string& content,
                               const std::string& mainUid, bool isTexture) {
    const bool fromPlayer = IsPlayer(uid);
    if (waittingOpponent) waittingOpponent->SetActive(fromPlayer);
    ChatData data;
    data.senderuid = uid;
    data.sendername = senderName;
    data.text = content;
    data.time = engine::Culture::Current().FormatGeneral(engine::Clock::Now());
    data.texture = isTexture;
    SpawnChatUI(data, !fromPlayer);
    AddChatToDict(mainUid, data);
    SaveNewestChatToLocal(mainUid);
}

void ChatConversation::DeleteChat(const std::string& chatuid) {
    LoadChatFromLocal();
    if (chatDict->erase(chatuid) == 0) return;
    SaveChatToLocal();
}

void ChatConversation::RenameChat(const std::string& oldName, const std::string& newName) {
    if (oldName == newName) return;
    LoadChatFromLocal();
    // Taking the entry out keeps `moved` valid in the node while the lookup of the new name may
    // insert into the dictionary.
    auto node = chatDict->extract(oldName);
    if (node.empty()) return;
    std::vector<ChatData>& moved = node.mapped();
    // A name that counts as the player's cannot tell its messages from the player's; those are
    // left as they were rather than handing the player's lines to the character.
    if (!IsPlayer(oldName)) {
        for (ChatData& message : moved) {
            // Renaming "Ann" to "Eve" re-signs the lines sent by "Ann" and skips the player's; a
            // display name that differs from "Ann" is kept.
            if (message.senderuid != oldName) continue;
            message.senderuid = newName;
            if (message.sendername == oldName) message.sendername = newName;
        }
    }
    std::vector<ChatData>& kept = (*chatDict)[newName];
    kept.insert(kept.end(), std::make_move_iterator(moved.begin()), std::make_move_iterator(moved.end()));
    SaveChatToLocal();
}

MessageText* ChatConversation::SpawnChatUI(const ChatData& data, bool anim) {
    if (!TemplateFor(data) || !contentMessage) {
        engine::LogWarning("ChatConversation: no bubble template or message list set; a message is not shown");
        return nullptr;
    }
    // A new message shows at once: a list scrolled away from the newest goes back to it.
    if (Virtual() && liveEnd_ != shown_.size()) {
        for (const auto& bubble : live_) Release(bubble.get());
        live_.clear();
        liveRects_.clear();
        liveFrame_.clear();
        liveBegin_ = liveEnd_ = shown_.size();
        scroll_->StopMovement();
        if (auto* content = dynamic_cast<engine::RectTransform*>(contentMessage.get()))
            content->SetAnchoredPosition({content->anchoredPosition().x, 0});
    }
    shown_.push_back({data});
    MessageText* bubble = MakeBubble(data, anim);
    if (!bubble) shown_.back().bad = true;
    live_.push_back(bubble);
    liveRects_.emplace_back(bubble ? dynamic_cast<engine::RectTransform*>(bubble->transform()) : nullptr);
    liveFrame_.push_back(engine::Time::frameCount());
    liveEnd_ = shown_.size();
    if (!bubble) return nullptr;
    bubble->transform()->SetSiblingIndex(0);
    if (contentMessage->gameObject()->activeSelf()) StartReload();
    return bubble;
}

MessageText* ChatConversation::MakeBubble(const ChatData& data, bool anim) {
    const MessageText* prefab = TemplateFor(data);
    if (!prefab || !contentMessage) return nullptr;

    // The picture is read before any bubble is made, so a bad one leaves no empty bubble behind.
    std::shared_ptr<engine::Sprite> picture;
    if (data.texture) {
        const auto bytes = engine::Base64::Decode(data.text);
        auto texture = std::make_shared<engine::Texture2D>(1024, 1024);
        if (!bytes || !texture->LoadImage(*bytes)) {
            engine::LogWarning("ChatConversation: a picture from " + data.sendername +
                               " is not a Base64 image; it is left out of the conversation");
            return nullptr;
        }
        picture = engine::Sprite::Create(
            texture, engine::Rect(0, 0, static_cast<float>(texture->width()), static_cast<float>(texture->height())),
            engine::Vector2(0, 0));
    }

    MessageText* bubble = nullptr;
    for (auto it = pooled_.begin(); it != pooled_.end(); ++it) {
        MessageText* candidate = it->get();
        if (!candidate || candidate->gameObject()->name != prefab->gameObject()->name) continue;
        bubble = candidate;
        pooled_.erase(it);
        break;
    }
    if (bubble) {
        // A recycled bubble starts from its template again: width, texts, time line, picture.
        bubble->transform()->SetParent(contentMessage.get(), false);
        if (bubble->layoutElement && prefab->layoutElement)
            bubble->layoutElement->preferredWidthValue = prefab->layoutElement->preferredWidthValue;
        if (bubble->label() && prefab->label()) bubble->label()->text = prefab->label()->text;
        if (bubble->textTime && prefab->textTime) {
            bubble->textTime->text = prefab->textTime->text;
            bubble->textTime->gameObject()->SetActive(prefab->textTime->gameObject()->activeSelf());
        }
        if (bubble->textImage && prefab->textImage) bubble->textImage->sprite = prefab->textImage->sprite;
    } else {
        bubble = engine::Instantiate(prefab, contentMessage.get());
    }
    bubble->transform()->SetLocalRotation(engine::Quaternion::Euler(0, 0, 180));
    bubble->chatData = data;
    if (data.texture) {
        if (bubble->textImage) bubble->textImage->sprite = picture;
    } else {
        bubble->SetText(data.text, anim);
    }
    bubble->SetTime(data.time);
    return bubble;
}

void ChatConversation::AddChatToDict(const std::string& otheruid, const ChatData& data) {
    // A message before any chat was opened must not start a history that then overwrites the
    // stored ones, so the stored ones are read first.
    LoadChatFromLocal();
    (*chatDict)[otheruid].push_back(data);
}

SettingsStore* ChatConversation::WritableStore() {
    LoadChatFromLocal();
    SettingsStore* store = SettingsStore::Current();
    if (!store) {
        if (!warnedNoStore_)
            engine::LogWarning("ChatConversation: no settings store; the chat histories are kept only until the game ends");
        warnedNoStore_ = true;
        return nullptr;
    }
    if (unreadable_) {
        // The entry that could not be read goes aside before it is overwritten; if that fails the
        // entry is left alone too, so nothing the player had is lost.
        // An earlier unreadable entry kept aside stays: this one goes beside it.
        std::string aside = UnreadableKey();
        for (int n = 2; store->HasKey(aside) && store->GetString(aside) != *unreadable_; ++n)
            aside = UnreadableKey() + "." + std::to_string(n);
        if (!store->SetString(aside, *unreadable_)) {
            engine::LogError("ChatConversation: the unreadable chat histories could not be copied aside; they are not overwritten");
            SaveFailed();
            return nullptr;
        }
        unreadable_.reset();
    }
    return store;
}

void ChatConversation::SaveChatToLocal() {
    if (SettingsStore* store = WritableStore()) Saved(stored_.WriteAll(*store, saveChatKey, *chatDict));
}

void ChatConversation::SaveNewestChatToLocal(const std::string& otheruid) {
    SettingsStore* store = WritableStore();
    if (!store) return;
    const auto it = chatDict->find(otheruid);
    // After a failed write the entry lacks lines the histories hold: it is written whole.
    if (unsaved_ || it == chatDict->end() || it->second.empty()) {
        Saved(stored_.WriteAll(*store, saveChatKey, *chatDict));
        return;
    }
    Saved(stored_.Append(*store, saveChatKey, *chatDict, otheruid, it->second.back()));
}

void ChatConversation::Saved(bool written) {
    if (!written) {
        SaveFailed();
        return;
    }
    if (unsaved_) {
        unsaved_ = false;
        engine::Log("ChatConversation: the chat histories are saved again");
    }
}

void ChatConversation::LoadChatFromLocal() {
    if (chatDict) return;
    chatDict.emplace();
    SettingsStore* store = SettingsStore::Current();
    if (!store) return;
    ChatHistoryStore::Loaded loaded = stored_.Load(*store, saveChatKey);
    if (!loaded.present) return;
    if (!loaded.dict) {
        engine::LogError("ChatConversation: the stored chat histories (\"" + saveChatKey + "\") cannot be read (" +
                         loaded.error + "); the game starts with none and keeps the text as \"" + UnreadableKey() +
                         "\" before the next write");
        unreadable_ = std::move(loaded.text);
        return;
    }
    chatDict = std::move(*loaded.dict);
}

bool ChatConversation::RowHere(const ReplyRow& row) const {
    return row.made && row.list == listGeneration_ && row.row < shown_.size();
}

void ChatConversation::SetRowText(std::size_t row, const std::string& text) {
    shown_[row].data.text = text;
    if (row < liveBegin_ || row >= liveEnd_) return;
    if (MessageText* bubble = live_[row - liveBegin_].get()) {
        bubble->chatData.text = text;
        bubble->SetText(text, false);
    }
}

ChatConversation::ReplyRow ChatConversation::GrowReply(ReplyRow row, const std::string& uid, const std::string& senderName,
                                                       const std::string& shown) {
    if (waittingOpponent) waittingOpponent->SetActive(false);
    if (!RowHere(row)) {
        ChatData data;
        data.senderuid = uid;
        data.sendername = senderName;
        data.text = shown;
        data.time = engine::Culture::Current().FormatGeneral(engine::Clock::Now());
        if (!SpawnChatUI(data, false)) return {};
        return {listGeneration_, shown_.size() - 1, true};
    }
    SetRowText(row.row, shown);
    return row;
}

void ChatConversation::EndReply(ReplyRow row, const std::string& uid, const std::string& senderName,
                                const std::string& content, const std::string& mainUid) {
    if (!RowHere(row)) {
        NewChat(uid, senderName, content, mainUid, false);
        return;
    }
    if (waittingOpponent) waittingOpponent->SetActive(false);
    ChatData data;
    data.senderuid = uid;
    data.sendername = senderName;
    data.text = content;
    data.time = engine::Culture::Current().FormatGeneral(engine::Clock::Now());
    shown_[row.row].data = data;
    SetRowText(row.row, content);
    if (row.row >= liveBegin_ && row.row < liveEnd_) {
        if (MessageText* bubble = live_[row.row - liveBegin_].get()) {
            bubble->chatData = data;
            bubble->SetTime(data.time);
        }
    }
    AddChatToDict(mainUid, data);
    SaveNewestChatToLocal(mainUid);
}

void ChatConversation::ShowNotice(const std::string& uid, const std::string& senderName, const std::string& text) {
    if (waittingOpponent) waittingOpponent->SetActive(false);
    ChatData data;
    data.senderuid = uid;
    data.sendername = senderName;
    data.text = text;
    data.time = engine::Culture::Current().FormatGeneral(engine::Clock::Now());
    SpawnChatUI(data, false);
}

void ChatConversation::StartReload() {
    // A routine cannot run on a hidden window; the list lays itself out when it is shown anyway.
    if (isActiveAndEnabled()) StartCoroutine(ReloadUI());
}

engine::Routine ChatConversation::ReloadUI() {
    if (!contentMessage) co_return;
    engine::Ref<engine::VerticalLayoutGroup> layout = contentMessage->gameObject()->GetComponent<engine::VerticalLayoutGroup>();
    if (!layout) co_return;
    // Several of these can overlap when many bubbles are made at once; each ends by enabling the
    // layout, so it finishes on.
    layout->SetEnabled(false);
    co_await engine::WaitForEndOfFrame{};
    // Tested again because the list may have been destroyed during the wait.
    if (layout) layout->SetEnabled(true);
}

}  // namespace Varnel
