#pragma once
// The text rules of a character's memory: the lines that fell out of its prompt are folded into
// a short summary by one extra completion request. Here are that request's prompt (the hosted
// form) and turns (the local model's), how many queued lines one fold takes, how the answer
// becomes the memory, and the line the memory adds to the character's own prompt. Stateless.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/llm/ChatTurn.h"
#include "src/conversation/Chat.h"

namespace Scripts::NPC {

class MemoryFold {
public:
    // The memory is kept at most this long, in characters (code points).
    static constexpr size_t kMaxChars = 600;
    // A fold waits until this many lines are queued: one extra request per few exchanges, not
    // per reply.
    static constexpr size_t kFoldLines = 4;
    // Bytes of queued lines one fold takes at most (one line always goes, however long).
    static constexpr size_t kBatchBytes = 2400;
    // Bytes of one line's content a fold carries at most.
    static constexpr size_t kLineBytes = 800;
    // The longest answer asked for, in tokens (600 characters are about 150).
    static constexpr int kMaxTokens = 200;
    static constexpr float kTemperature = 0.3f;
    // The local model samples a fold with this seed: the same lines and memory fold alike.
    static constexpr unsigned kSeed = 1;
    static constexpr const char* kInstruction =
        "Summarise what the player and the character have said, keeping names, facts and promises, in at most 600 "
        "characters.";

    // How many of the queue's first lines one fold takes: as many as fit in `maxBytes`, at least
    // one (none of an empty queue).
    static size_t Batch(const std::vector<Chat>& queue, size_t maxBytes);
    // The whole completion prompt of a fold; it ends with the label the summary follows.
    static std::string Prompt(std::string_view name, std::string_view memory, const std::vector<Chat>& lines);
    // A system turn with the instruction and a user turn with the memory so far and the lines.
    static std::vector<platform::llm::ChatTurn> Turns(std::string_view name, std::string_view memory,
                                                      const std::vector<Chat>& lines);
    // Texts that end a local fold's answer: the model going on to write the dialogue.
    static std::vector<std::string> Stops(std::string_view name);
    // The memory out of a fold's answer: a repeated label or a speaker's label off the front, the
    // text ended before a later line that goes on with the dialogue, then Clean(). Empty when
    // nothing came.
    static std::string Answer(std::string_view name, std::string_view text);
    // A memory as it is kept: every run of white space one space, none at either end, at most
    // kMaxChars characters (cut after the last sentence, else the last word, that fits).
    static std::string Clean(std::string_view text);
    // What the memory adds to the description in the character's prompt; empty without memory.
    static std::string PromptLine(std::string_view name, std::string_view memory);
    // The description followed by the memory's line (the description alone without memory).
    static std::string Describe(std::string_view description, std::string_view name, std::string_view memory);
};

}  // namespace Scripts::NPC
