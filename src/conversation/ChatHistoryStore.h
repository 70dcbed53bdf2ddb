#pragma once
// How the chat histories sit in the settings store. The entry ("listchat") reads whole as the JSON
// document of every history, the form it always had, but is kept as pieces of that text: "{", per
// character a header (its name), one piece per message and a closing "]", then "}". A new
// message is one piece written, whatever the length of the histories; a deletion or a rename
// writes the whole document anew. An entry written whole by an older version (a plain string)
// reads as before and becomes pieced at the first write, in one transaction, so the old value
// stays until the new one is in. The keeper of the histories (ChatConversation) holds the
// messages; this class holds only where each character's pieces are.
#include <map>
#include <optional>
#include <string>

#include "engine/storage/SettingsStore.h"
#include "src/conversation/ChatData.h"
#include "src/conversation/ChatHistoryJson.h"

namespace Varnel {

class ChatHistoryStore {
public:
    // What was read: the text of the entry (empty when it is missing) and, when it reads as
    // histories, the histories; otherwise the reason.
    struct Loaded {
        bool present = false;
        std::string text;
        std::optional<ChatDict> dict;
        std::string error;
    };
    Loaded Load(const engine::SettingsStore& store, const std::string& key);

    // Stores message, already the last of dict[name], as the newest of name's history; the whole
    // dict is written when the entry is not (or no longer) in the form this keeper laid out.
    bool Append(engine::SettingsStore& store, const std::string& key, const ChatDict& dict, const std::string& name,
                const ChatData& message);
    // Writes every history anew as pieces.
    bool WriteAll(engine::SettingsStore& store, const std::string& key, const ChatDict& dict);

private:
    struct Member {
        int index = 0;
        std::size_t count = 0;
    };
    static std::string MemberKey(int index, char part);
    static std::string MessageKey(int index, std::size_t seq);
    bool ReadLayout(const std::vector<engine::SettingsStore::Piece>& pieces);

    std::map<std::string, Member> members_;
    int nextIndex_ = 0;
    // The entry holds exactly the pieces members_ describes.
    bool laidOut_ = false;
};

}  // namespace Varnel
