#pragma once
// One loaded language model (a GGUF file run by llama.cpp) and the worker thread that generates
// with it. Replies are generated one after another in the order asked; each new piece of text and
// then the end of the reply are posted to the main thread of the application that asked, so the
// game's callbacks never run on the worker and a long prompt never stalls a frame.
// The model owns llama.cpp's model, context and sampler; nothing of them leaves this class.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "engine/core/Result.h"
#include "platform/llm/ChatTurn.h"
#include "platform/llm/GenerateOptions.h"
#include "platform/llm/LoadOptions.h"
#include "platform/llm/ModelFile.h"

struct llama_model;
struct llama_context;
struct llama_batch_ext;
struct ggml_threadpool;

namespace platform::llm {

using GenerationId = std::uint64_t;

// Figures of the last finished reply, for benchmarks and the log.
struct GenerationStats {
    int promptTokens = 0;        // the prompt's length in tokens
    int promptTokensRun = 0;     // of them, the ones not already in the context cache
    int replyTokens = 0;
    double promptSeconds = 0;    // from the start of the work to the first sampled token
    double replySeconds = 0;     // from the first sampled token to the end
    double firstPieceSeconds = 0;  // from Generate to the first piece posted (0: none)
    int droppedTurns = 0;        // oldest turns left out to fit the context
};

class LanguageModel {
public:
    // Blocking (checks the file, maps the weights, builds the context): call it on a worker
    // thread. A missing file, a file that is not a GGUF model, a cut or damaged one, a model too
    // large for the free memory and a chat template llama.cpp cannot apply fail with one line.
    static engine::Result<std::unique_ptr<LanguageModel>> Load(const std::filesystem::path& gguf, const LoadOptions& options);

    // One less than the cores this process may run on, at least 1.
    static int DefaultThreads();

    ~LanguageModel();
    LanguageModel(const LanguageModel&) = delete;
    LanguageModel& operator=(const LanguageModel&) = delete;

    // Applies the model's own chat template to the turns (dropping the oldest turns that are not
    // "system" until the prompt leaves room for the reply in the context), generates on the
    // worker thread, posts each new piece of text (whole UTF-8 characters, never part of a stop
    // text) to `onPiece`, then the whole reply or the error to `onDone`, exactly once.
    // Without a running application the callbacks run on the worker thread (command-line tools).
    GenerationId Generate(std::vector<ChatTurn> turns, GenerateOptions options,
                          std::function<void(const std::string& piece)> onPiece,
                          std::function<void(engine::Result<std::string> whole)> onDone);
    // Stops a queued or running reply: its onDone gets ErrorKind::Cancelled. Unknown or finished
    // ids are ignored.
    void Cancel(GenerationId id);

    // The prompt the model would see for these turns (the chat template applied, nothing dropped).
    engine::Result<std::string> FormatPrompt(const std::vector<ChatTurn>& turns) const;
    // The tokens of the text; `special` reads control tokens such as "<|im_start|>" as such.
    std::vector<std::int32_t> Tokenize(std::string_view text, bool special = false) const;

    const ModelFile& file() const { return file_; }
    int contextTokens() const { return contextTokens_; }
    int threads() const { return threads_; }
    GenerationStats LastStats() const;

private:
    struct Job;

    LanguageModel(ModelFile file, llama_model* model, llama_context* context, std::string chatTemplate, int threads);

    void WorkerLoop();
    void Run(Job& job);
    engine::Result<std::string> RunReply(Job& job, GenerationStats& stats);
    engine::Result<std::vector<std::int32_t>> PromptTokens(std::vector<ChatTurn>& turns, int replyRoom, GenerationStats& stats) const;
    engine::Result<void> Feed(const std::vector<std::int32_t>& tokens, std::size_t from);
    // Runs a token or two through the model and forgets them (before the worker takes a reply).
    engine::Result<void> WarmUp();
    void Deliver(Job& job, std::function<void()> work);
    static bool AbortRequested(void* self);

    ModelFile file_;
    llama_model* model_ = nullptr;
    llama_context* context_ = nullptr;
    llama_batch_ext* batch_ = nullptr;
    ggml_threadpool* pool_ = nullptr;
    std::string chatTemplate_;
    int threads_ = 1;
    int contextTokens_ = 0;
    int batchTokens_ = 0;
    // The tokens whose keys and values the context holds, so a conversation that only grew
    // reuses its prefix. Worker thread only.
    std::vector<std::int32_t> cached_;

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::unique_ptr<Job>> queue_;
    GenerationId nextId_ = 1;
    GenerationId runningId_ = 0;
    bool stopping_ = false;
    std::atomic<bool> abort_{false};
    GenerationStats lastStats_;
    std::thread worker_;
};

}  // namespace platform::llm
