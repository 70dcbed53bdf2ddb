#pragma once
// How many of the oldest turns of a local request do not fit the model's context: the model's
// own budget rule (the prompt leaves room for the reply), worked out before the model sees the
// turns so that the caller learns which lines did not go out. Runs on the calling thread over the
// model's chat template and tokenizer, which are safe beside a generation on the worker.
#include <cstddef>
#include <vector>

#include "platform/llm/ChatTurn.h"
#include "platform/llm/LanguageModel.h"

namespace Scripts::NPC {

class LocalFit {
public:
    // Of the turns after the system turn (turns[0]), how many of the oldest to leave out; the last
    // turn always stays (the model says so when even that is too long). The count is estimated
    // from the turns' own tokens, newest first (only about a context's worth is tokenised however
    // long the dialogue), then checked against the whole prompt, one turn at a time.
    static size_t TurnsLeftOut(const platform::llm::LanguageModel& model, const std::vector<platform::llm::ChatTurn>& turns,
                               int maxTokens);
};

}  // namespace Scripts::NPC
