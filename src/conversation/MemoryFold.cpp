#include "src/conversation/MemoryFold.h"

#include <algorithm>

#include "src/conversation/OpenAIText.h"

namespace Scripts::NPC {

namespace {

constexpr std::string_view kPlayer = "Player";

// Bytes of the UTF-8 sequence a lead byte starts (1 for a byte that starts none, so a broken text
// still moves on).
size_t SequenceLength(std::string_view text, size_t i) {
    const auto b = static_cast<unsigned char>(text[i]);
    const size_t length = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1;
    if (i + length > text.size()) return 1;
    for (size_t k = 1; k < length; ++k)
        if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return 1;
    return length;
}

bool IsSpace(std::string_view character) { return OpenAIText::Trim(character).empty(); }

// Who said a line, as the fold shows it: the player or the character by name.
std::string_view Speaker(const Chat& line, std::string_view name) { return line.role == "AI" ? name : kPlayer; }

// One line's content on one line of the fold, capped.
std::string Flat(std::string_view content) {
    std::string out;
    for (char c : OpenAIText::CapUtf8(content, MemoryFold::kLineBytes)) out += (c == '\n' || c == '\r') ? ' ' : c;
    return out;
}

std::string SoFar(std::string_view memory) { return memory.empty() ? std::string("nothing yet") : std::string(memory); }

void AppendLines(std::string& out, std::string_view name, const std::vector<Chat>& lines) {
    for (const Chat& line : lines) {
        out += '\n';
        out += Speaker(line, name);
        out += ": ";
        out += Flat(line.content);
    }
}

std::string NowLabel(std::string_view name) { return "What " + std::string(name) + " remembers now:"; }

}  // namespace

size_t MemoryFold::Batch(const std::vector<Chat>& queue, size_t maxBytes) {
    size_t bytes = 0;
    size_t n = 0;
    for (const Chat& line : queue) {
        bytes += std::min(line.content.size(), kLineBytes) + 10;
        if (n > 0 && bytes > maxBytes) break;
        ++n;
    }
    return n;
}

std::string MemoryFold::Prompt(std::string_view name, std::string_view memory, const std::vector<Chat>& lines) {
    std::string prompt = kInstruction;
    prompt += "\n\nThe character is ";
    prompt += name;
    prompt += ".\nWhat ";
    prompt += name;
    prompt += " remembers so far: ";
    prompt += SoFar(memory);
    prompt += "\n\nWhat was said:";
    AppendLines(prompt, name, lines);
    prompt += "\n\n";
    prompt += NowLabel(name);
    return prompt;
}

std::vector<platform::llm::ChatTurn> MemoryFold::Turns(std::string_view name, std::string_view memory,
                                                      const std::vector<Chat>& lines) {
    std::string system = "You keep the memory of " + std::string(name) + ", a character in a game. ";
    system += kInstruction;
    system += " Answer with the summary alone.";
    std::string user = "What " + std::string(name) + " remembers so far: " + SoFar(memory) + "\n\nWhat was said:";
    AppendLines(user, name, lines);
    user += "\n\nWrite what " + std::string(name) + " remembers now.";
    return {{"system", std::move(system)}, {"user", std::move(user)}};
}

std::vector<std::string> MemoryFold::Stops(std::string_view name) {
    return {"\n" + std::string(kPlayer) + ":", "\n" + std::string(name) + ":"};
}

std::string MemoryFold::Answer(std::string_view name, std::string_view text) {
    std::string_view body = OpenAIText::Trim(text);
    const std::string label = NowLabel(name);
    if (body.starts_with(label)) body = OpenAIText::Trim(body.substr(label.size()));
    // A speaker's label before the answer is taken off: a small model writes its summary as a
    // line of the dialogue as often as not, and what it wrote is still what it kept (refusing it
    // would leave the same lines failing fold after fold).
    const std::string speakers[] = {std::string(kPlayer) + ":", "Human:", std::string(name) + ":", "AI:"};
    for (const std::string& label : speakers)
        if (body.starts_with(label)) {
            body = OpenAIText::Trim(body.substr(label.size()));
            break;
        }
    // A later line that starts with a speaker goes on with the dialogue: it is no memory.
    for (size_t newline = body.find('\n'); newline != std::string_view::npos; newline = body.find('\n', newline + 1)) {
        const std::string_view rest = OpenAIText::Trim(body.substr(newline + 1));
        bool speaker = false;
        for (const std::string& s : speakers) speaker = speaker || rest.starts_with(s);
        if (speaker) {
            body = body.substr(0, newline);
            break;
        }
    }
    return Clean(body);
}

std::string MemoryFold::Clean(std::string_view text) {
    std::string out;
    size_t characters = 0;
    // Where the text may end when it is too long: after a sentence, or before a space.
    size_t sentenceEnd = 0;
    size_t wordEnd = 0;
    bool space = false;
    for (size_t i = 0; i < text.size();) {
        const size_t length = SequenceLength(text, i);
        const std::string_view character = text.substr(i, length);
        i += length;
        if (IsSpace(character)) {
            space = !out.empty();
            continue;
        }
        if (space) {
            if (characters + 1 > kMaxChars) break;
            wordEnd = out.size();
            const char last = out.back();
            if (last == '.' || last == '!' || last == '?') sentenceEnd = out.size();
            out += ' ';
            ++characters;
            space = false;
        }
        if (characters + 1 > kMaxChars) {
            // Too long: the last whole sentence in the second half, else the last whole word.
            if (sentenceEnd >= out.size() / 2) out.resize(sentenceEnd);
            else if (wordEnd > 0) out.resize(wordEnd);
            return out;
        }
        out += character;
        ++characters;
    }
    return out;
}

std::string MemoryFold::PromptLine(std::string_view name, std::string_view memory) {
    if (memory.empty()) return {};
    return "What " + std::string(name) + " remembers: " + std::string(memory);
}

std::string MemoryFold::Describe(std::string_view description, std::string_view name, std::string_view memory) {
    std::string line = PromptLine(name, memory);
    if (line.empty()) return std::string(description);
    return std::string(description) + "\n" + line;
}

}  // namespace Scripts::NPC
