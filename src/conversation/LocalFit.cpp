#include "src/conversation/LocalFit.h"

#include <algorithm>

namespace Scripts::NPC {

size_t LocalFit::TurnsLeftOut(const platform::llm::LanguageModel& model, const std::vector<platform::llm::ChatTurn>& turns,
                              int maxTokens) {
    if (turns.size() < 3) return 0;
    const int replyRoom = std::min(std::max(1, maxTokens), model.contextTokens() / 2);
    const int budget = model.contextTokens() - replyRoom;
    const auto fits = [&](size_t dropped) {
        std::vector<platform::llm::ChatTurn> kept{turns.front()};
        kept.insert(kept.end(), turns.begin() + 1 + static_cast<std::ptrdiff_t>(dropped), turns.end());
        engine::Result<std::string> prompt = model.FormatPrompt(kept);
        // A template that fails is the model's to report when it generates.
        return !prompt || static_cast<int>(model.Tokenize(*prompt, true).size()) <= budget;
    };
    const size_t droppable = turns.size() - 2;
    // The estimate: the system turn with the newest turn through the template, then each older
    // turn's text alone plus that turn's share of the template, newest first, until the budget is
    // passed. The template's markers are special tokens, so a turn's text tokenises alike alone
    // and in the prompt, and the estimate is right or one turn off; the whole prompt then says.
    const auto tokens = [&](const std::string& text) { return static_cast<int>(model.Tokenize(text, false).size()); };
    engine::Result<std::string> newest = model.FormatPrompt({turns.front(), turns.back()});
    if (!newest) return 0;
    int used = static_cast<int>(model.Tokenize(*newest, true).size());
    engine::Result<std::string> system = model.FormatPrompt({turns.front()});
    const int marks =
        system ? std::max(0, used - static_cast<int>(model.Tokenize(*system, true).size()) - tokens(turns.back().content)) : 8;
    size_t kept = 0;  // turns between the system turn and the newest one
    while (kept < droppable && used <= budget) {
        used += tokens(turns[turns.size() - 2 - kept].content) + marks;
        if (used <= budget) ++kept;
    }
    size_t dropped = droppable - kept;
    if (fits(dropped)) {
        while (dropped > 0 && fits(dropped - 1)) --dropped;
        return dropped;
    }
    while (dropped < droppable && !fits(++dropped)) {
    }
    return dropped;
}

}  // namespace Scripts::NPC
