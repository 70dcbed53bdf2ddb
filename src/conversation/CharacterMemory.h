#pragma once
// What one character remembers beyond its prompt: the memory text (a short summary, shown and
// edited in the creator) and the lines that fell out of the prompt and wait to be folded into it.
// Both are one entry of the settings store per character, under the character's name, written
// whole, so a fold's result and the lines it took leave the queue together. Plain data; the
// character's conversation (NPCBehaviour) decides when lines are queued and folded.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Result.h"
#include "engine/storage/SettingsStore.h"
#include "src/conversation/Chat.h"

namespace Scripts::NPC {

struct CharacterMemory {
    static constexpr std::string_view kKeyPrefix = "memory/";

    std::string text;
    // Lines out of the prompt, oldest first, not folded yet.
    std::vector<Chat> queue;

    bool empty() const { return text.empty() && queue.empty(); }

    // {"text":"...","queue":[{"role":"Human","content":"..."},...]}
    std::string ToJson() const;
    // Read through the bounded reader of outside JSON; members it does not know are passed over.
    // An Invalid error says what cannot be read.
    static engine::Result<CharacterMemory> Parse(std::string_view json);

    static std::string Key(std::string_view name);
    // The character's memory; nothing stored reads as empty. A stored entry that cannot be read
    // is moved aside (to its key + ".unreadable") with one error line before anything replaces it;
    // when even that fails, `readable` (when given) is set false and the caller must not write.
    static CharacterMemory Load(engine::SettingsStore& store, std::string_view name, bool* readable = nullptr);
    // Writes the memory whole; an empty one removes the entry. False when the store refused it.
    bool Save(engine::SettingsStore& store, std::string_view name) const;
    // A renamed character takes its memory along (and nothing a former holder of the new name
    // left behind).
    static bool Rename(engine::SettingsStore& store, std::string_view oldName, std::string_view newName);
    // A deleted character's memory goes with it.
    static bool Forget(engine::SettingsStore& store, std::string_view name);
};

}  // namespace Scripts::NPC
