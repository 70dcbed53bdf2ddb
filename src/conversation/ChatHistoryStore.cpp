/*
 * Keeps the histories as one JSON document cut into keyed pieces, so that a new message adds a
 * piece instead of rewriting the text. Load joins the pieces, parses the whole and rebuilds from
 * the keys which index and message count each character has. Append relies on that layout and
 * hands over to WriteAll when it is missing, does not match the histories in memory, or the store
 * refuses the update. WriteAll lays everything out anew.
 */
#include "src/conversation/ChatHistoryStore.h"

#include <algorithm>
#include <charconv>
#include <cstdio>

#include <nlohmann/json.hpp>

#include "engine/core/OutsideJson.h"

namespace Varnel {

using engine::SettingsStore;

namespace {

// Piece keys order the document: "a" opens it, "m" + the character's index (8 digits) + "a" its
// header, + "b" + the message's place (10 digits) each message, + "c" its closing bracket, and
// "z" closes the document.
constexpr const char* kOpen = "a";
constexpr const char* kClose = "z";
// Must match the %08d in MemberKey and MessageKey, since ReadLayout finds the part letter by this
// width.
constexpr std::size_t kIndexDigits = 8;
constexpr std::size_t kSeqDigits = 10;

// True only when the whole text is one number that fits: empty text, "12x" and an overflowing
// value all fail.
bool Digits(std::string_view text, std::size_t& value) {
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size();
}

// The comma leads the header, so adding a character leaves the pieces before it unchanged: a later
// "Ann" gives ,"Ann":[ and a first one gives "Ann":[.
std::string Header(const std::string& name, bool first) {
    std::string out = first ? "" : ",";
    ChatHistoryJson::AppendName(out, name);
    out += ":[";
    return out;
}

}  // namespace

std::string ChatHistoryStore::MemberKey(int index, char part) {
    char text[48];
    std::snprintf(text, sizeof text, "m%08d%c", index, part);
    return text;
}

// Zero padding makes text order equal number order. Index 3, message 12 gives
// "m00000003b0000000012", which sorts after message 9 and before the closing "m00000003c".
std::string ChatHistoryStore::MessageKey(int index, std::size_t seq) {
    char text[48];
    std::snprintf(text, sizeof text, "m%08db%010zu", index, seq);
    return text;
}

ChatHistoryStore::Loaded ChatHistoryStore::Load(const SettingsStore& store, const std::string& key) {
    Loaded loaded;
    members_.clear();
    nextIndex_ = 0;
    laidOut_ = false;
    if (!store.HasKey(key)) return loaded;
    loaded.present = true;
    std::vector<SettingsStore::Piece> pieces;
    if (store.IsPieced(key)) {
        pieces = store.GetPieces(key);
        for (const auto& piece : pieces) loaded.text += piece.value;
    } else {
        loaded.text = store.GetString(key);
    }
    if (auto read = ChatHistoryJson::Read(loaded.text)) loaded.dict = std::move(read).value();
    else loaded.error = read.error().text;
    // An entry stored as a single string has no pieces, so it stays without a layout even when it
    // reads well.
    if (loaded.dict && !pieces.empty()) laidOut_ = ReadLayout(pieces);
    // Whatever did not read as this keeper's own layout is written whole at the first change.
    if (!laidOut_) members_.clear();
    return loaded;
}

bool ChatHistoryStore::ReadLayout(const std::vector<SettingsStore::Piece>& pieces) {
    for (const auto& piece : pieces) {
        const std::string& k = piece.key;
        if (k == kOpen || k == kClose) continue;
        std::size_t index = 0;
        if (k.size() < 2 + kIndexDigits || k[0] != 'm' || !Digits(std::string_view(k).substr(1, kIndexDigits), index))
            return false;
        const char part = k[1 + kIndexDigits];
        if (part == 'a') {
            // The header: an optional comma, the name as a JSON string, ":[".
            std::string_view text = piece.value;
            if (!text.empty() && text.front() == ',') text.remove_prefix(1);
            if (text.size() < 2 || text.substr(text.size() - 2) != ":[") return false;
            const nlohmann::json name = engine::OutsideJson::Parse(text.substr(0, text.size() - 2)).ValueOr(nlohmann::json());
            if (!name.is_string()) return false;
            Member& m = members_[name.get<std::string>()];
            m.index = static_cast<int>(index);
            // Kept past the highest index seen, so a new character's keys never overwrite an
            // existing one's.
            nextIndex_ = std::max(nextIndex_, static_cast<int>(index) + 1);
        } else if (part == 'b') {
            std::size_t seq = 0;
            if (!Digits(std::string_view(k).substr(2 + kIndexDigits), seq)) return false;
            // Headers sort before their messages, so the member is known by now.
            bool found = false;
            for (auto& [name, m] : members_)
                if (m.index == static_cast<int>(index)) {
                    // The count is the highest place plus one, not the number of pieces. With
                    // places 0 and 2 it is 3 while the history holds 2 messages, and the size
                    // check in Append then leads to a full write.
                    m.count = std::max(m.count, seq + 1);
                    found = true;
                }
            if (!found) return false;
        } else if (part != 'c') {
            return false;
        }
    }
    return true;
}

// Numbers the characters from 0 in name order, whatever indexes they had. The new layout is taken
// over only once the store has accepted the pieces; after a failure laidOut_ is false, so the next
// Append writes everything again.
bool ChatHistoryStore::WriteAll(SettingsStore& store, const std::string& key, const ChatDict& dict) {
    std::vector<SettingsStore::Piece> pieces;
    pieces.push_back({kOpen, "{"});
    std::map<std::string, Member> members;
    int index = 0;
    for (const auto& [name, messages] : dict) {
        pieces.push_back({MemberKey(index, 'a'), Header(name, index == 0)});
        for (std::size_t i = 0; i < messages.size(); ++i) {
            std::string text = i == 0 ? "" : ",";
            ChatHistoryJson::AppendMessage(text, messages[i]);
            pieces.push_back({MessageKey(index, i), std::move(text)});
        }
        pieces.push_back({MemberKey(index, 'c'), "]"});
        members[name] = {index, messages.size()};
        ++index;
    }
    pieces.push_back({kClose, "}"});
    if (!store.SetPieces(key, pieces)) {
        laidOut_ = false;
        return false;
    }
    members_ = std::move(members);
    nextIndex_ = index;
    laidOut_ = true;
    return true;
}

// The message must already be the last one in dict, because the fallback writes from dict alone.
bool ChatHistoryStore::Append(SettingsStore& store, const std::string& key, const ChatDict& dict, const std::string& name,
                              const ChatData& message) {
    const auto kept = dict.find(name);
    // Only a history that grew by exactly this one message since it was laid out is appended to.
    const auto member = members_.find(name);
    // With 5 messages laid out the history must now hold 6; a character not laid out yet must hold
    // exactly 1.
    const std::size_t expected = member == members_.end() ? 1 : member->second.count + 1;
    // The number of names must agree too: if 3 are laid out and one has since left dict, an append
    // to another would keep the removed history stored, so everything is written.
    if (!laidOut_ || kept == dict.end() || kept->second.size() != expected || members_.size() + (member == members_.end()) != dict.size())
        return WriteAll(store, key, dict);
    std::vector<SettingsStore::Piece> pieces;
    if (member == members_.end()) {
        const int index = nextIndex_;
        std::string text;
        ChatHistoryJson::AppendMessage(text, message);
        // These keys sort after every earlier character and before the closing "z", so the new
        // history lands at the end of the object.
        pieces = {{MemberKey(index, 'a'), Header(name, members_.empty())}, {MessageKey(index, 0), std::move(text)},
                  {MemberKey(index, 'c'), "]"}};
        if (!store.UpdatePieces(key, pieces)) return WriteAll(store, key, dict);
        members_[name] = {index, 1};
        ++nextIndex_;
        return true;
    }
    // A character stored with an empty list has a count of 0, and its first message takes no
    // comma.
    std::string text = member->second.count == 0 ? "" : ",";
    ChatHistoryJson::AppendMessage(text, message);
    pieces.push_back({MessageKey(member->second.index, member->second.count), std::move(text)});
    if (!store.UpdatePieces(key, pieces)) return WriteAll(store, key, dict);
    // Advanced only after the store took the piece, as the count is also the place of the next
    // message.
    ++member->second.count;
    return true;
}

}  // namespace Varnel
