/*
 * Runs a llama.cpp model on one worker thread and hands replies back through callbacks. Generate
 * queues a Job, WorkerLoop takes jobs in order, and RunReply trims and tokenizes the turns, feeds
 * the tokens and samples until the reply ends. The mutex guards the queue, the running id and the
 * last statistics, while an atomic flag interrupts a run in progress. After loading, the context,
 * the batch and cached_ belong to the worker alone. cached_ must list exactly the tokens the
 * context holds, because both token positions and the reuse of an earlier prompt are derived from
 * it.
 */
#include "platform/llm/LanguageModel.h"

#include <sched.h>

#include <algorithm>
#include <chrono>
#include <random>

#include <ggml-cpu.h>
#include <llama.h>

#include "engine/core/Log.h"
#include "engine/core/MainThread.h"
#include "platform/llm/LlamaBackend.h"
#include "platform/llm/ReplyText.h"

namespace platform::llm {

using engine::ErrorKind;
using engine::Fail;
using Clock = std::chrono::steady_clock;

// One request with everything the worker needs to run it and answer it. The queue is held weakly
// so that a waiting job does not keep the application's queue alive, and asked is set at creation
// so that waiting time counts towards the first piece.
struct LanguageModel::Job {
    GenerationId id = 0;
    std::vector<ChatTurn> turns;
    GenerateOptions options;
    std::function<void(const std::string&)> onPiece;
    std::function<void(engine::Result<std::string>)> onDone;
    std::weak_ptr<engine::MainThreadQueue> queue;
    bool direct = false;  // no application asked: callbacks run on the worker
    std::atomic<bool> cancelled{false};
    Clock::time_point asked = Clock::now();
};

namespace {

struct SamplerFree {
    void operator()(llama_sampler* sampler) const { llama_sampler_free(sampler); }
};
using Sampler = std::unique_ptr<llama_sampler, SamplerFree>;

constexpr int kPenaltyWindow = 64;
constexpr int kBatchTokens = 512;

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

// Builds a fresh chain for each reply, so the penalty window starts empty and prompt tokens are
// not penalised. Order matters: penalties change the logits first, top-p cuts the unlikely tokens,
// temperature reshapes what is left, and the last sampler makes the choice.
Sampler MakeSampler(const llama_vocab* vocab, const GenerateOptions& options) {
    Sampler chain(llama_sampler_chain_init(llama_sampler_chain_default_params()));
    if (options.presencePenalty != 0.0f) {
        // The 1.0 and 0.0 switch off the repeat and frequency penalties, leaving only the presence
        // penalty at work.
        llama_sampler_chain_add(chain.get(), llama_sampler_init_penalties(llama_vocab_n_tokens(vocab), kPenaltyWindow, 1.0f,
                                                                           0.0f, options.presencePenalty));
    }
    // Greedy picks a token by itself, so the chain ends here and topP and seed have no effect.
    if (options.temperature <= 0.0f) {
        llama_sampler_chain_add(chain.get(), llama_sampler_init_greedy());
        return chain;
    }
    if (options.topP > 0.0f && options.topP < 1.0f) {
        llama_sampler_chain_add(chain.get(), llama_sampler_init_top_p(options.topP, 1));
    }
    llama_sampler_chain_add(chain.get(), llama_sampler_init_temp(options.temperature));
    std::uint32_t seed = options.seed;
    // Setting the lowest bit keeps a drawn seed from being 0.
    if (seed == 0) seed = std::random_device{}() | 1u;
    if (seed == LLAMA_DEFAULT_SEED) seed -= 1;  // that value means "random" to llama.cpp
    llama_sampler_chain_add(chain.get(), llama_sampler_init_dist(seed));
    return chain;
}

// Turns one token into its text. A result may hold only part of a UTF-8 character, since a token
// can end in the middle of one. Control tokens give no text because the last argument is false.
std::string Piece(const llama_vocab* vocab, llama_token token) {
    char buffer[256];
    int n = llama_token_to_piece(vocab, token, buffer, sizeof buffer, 0, false);
    if (n >= 0) return std::string(buffer, static_cast<std::size_t>(n));
    // A negative result is the size that was needed, with its sign turned, so the second call gets
    // a buffer that fits.
    std::string big(static_cast<std::size_t>(-n), '\0');
    n = llama_token_to_piece(vocab, token, big.data(), static_cast<int>(big.size()), 0, false);
    big.resize(static_cast<std::size_t>(std::max(0, n)));
    return big;
}

}  // namespace

// Counts the cores this process may run on, which can be fewer than the machine has, and leaves
// one for the rest of the program. Eight allowed cores give 7 threads, and a single one still
// gives 1.
int LanguageModel::DefaultThreads() {
    cpu_set_t set;
    CPU_ZERO(&set);
    int cores = 0;
    if (sched_getaffinity(0, sizeof set, &set) == 0) cores = CPU_COUNT(&set);
    if (cores <= 0) cores = static_cast<int>(std::thread::hardware_concurrency());
    return std::max(1, cores - 1);
}

// Opens the model in steps that each clean up after the ones before. Until the LanguageModel
// object exists, the model handle is freed by hand on failure; from then on the destructor
// releases everything, so later returns need no clean-up.
engine::Result<std::unique_ptr<LanguageModel>> LanguageModel::Load(const std::filesystem::path& gguf, const LoadOptions& options) {
    auto file = ModelFile::Inspect(gguf);
    if (!file) return file.error();
    // A request of 0 or less takes the trained length, and a larger request is cut down to it:
    // 8192 asked of a model trained on 2048 gives 2048. The result is at least 64. Memory is
    // checked against this final figure.
    std::uint32_t contextTokens = options.contextTokens > 0 ? static_cast<std::uint32_t>(options.contextTokens) : file->trainContext;
    if (file->trainContext > 0) contextTokens = std::min(contextTokens, file->trainContext);
    contextTokens = std::max<std::uint32_t>(contextTokens, 64);
    if (auto fits = file->CheckFits(contextTokens, AvailableMemory()); !fits) return fits.error();

    const auto cancelled = [] { return Fail(ErrorKind::Cancelled, "loading the model was cancelled"); };
    LlamaBackend::Ensure();
    // Drops any message kept from earlier, so that an error quoted below belongs to this load.
    LlamaBackend::TakeLastError();
    llama_model_params modelParams = llama_model_default_params();
    modelParams.n_gpu_layers = 0;
    // llama.cpp reports its progress as it reads the tensors; false stops the loading.
    std::stop_token stop = options.stop;
    modelParams.progress_callback = [](float, void* token) { return !static_cast<std::stop_token*>(token)->stop_requested(); };
    // llama.cpp keeps only the address, so the local copy of the stop token must live until the
    // load call has returned.
    modelParams.progress_callback_user_data = &stop;
    llama_model* model = llama_model_load_from_file(gguf.string().c_str(), modelParams);
    if (model == nullptr) {
        if (stop.stop_requested()) return cancelled();
        const std::string why = LlamaBackend::TakeLastError();
        return Fail(ErrorKind::Invalid, "llama.cpp cannot load " + gguf.filename().string() + (why.empty() ? "" : ": " + why));
    }
    // Loading may finish just as the stop is asked for, so it is checked again and the finished
    // model is given back.
    if (stop.stop_requested()) {
        llama_model_free(model);
        return cancelled();
    }
    const int threads = options.threads > 0 ? options.threads : DefaultThreads();
    llama_context_params contextParams = llama_context_default_params();
    contextParams.n_ctx = contextTokens;
    // The logical and physical batch sizes are the same, so a batch filled by Feed is computed in
    // one go.
    contextParams.n_batch = kBatchTokens;
    contextParams.n_ubatch = kBatchTokens;
    contextParams.n_seq_max = 1;
    contextParams.n_threads = threads;
    contextParams.n_threads_batch = threads;
    contextParams.no_perf = true;
    llama_context* context = llama_init_from_model(model, contextParams);
    if (context == nullptr) {
        const std::string why = LlamaBackend::TakeLastError();
        llama_model_free(model);
        return Fail(ErrorKind::Unavailable, "llama.cpp cannot make a context of " + std::to_string(contextTokens) + " tokens for " +
                                                gguf.filename().string() + (why.empty() ? "" : ": " + why));
    }
    // A pool of our own, kept for the model's life, as llama-bench does: without one ggml starts
    // and joins its threads for every token.
    ggml_threadpool_params poolParams = ggml_threadpool_params_default(threads);
    ggml_threadpool* pool = ggml_threadpool_new(&poolParams);
    // Without a pool the context still works, so a failed creation is not an error. The pool is
    // attached before the worker starts.
    if (pool != nullptr) llama_attach_threadpool(context, pool, nullptr);
    const char* builtIn = llama_model_chat_template(model, nullptr);
    // A model without a template of its own is given the "chatml" format, which llama.cpp knows by
    // name.
    std::string chatTemplate = builtIn ? builtIn : "chatml";
    std::unique_ptr<LanguageModel> loaded(new LanguageModel(std::move(*file), model, context, std::move(chatTemplate), threads));
    loaded->pool_ = pool;
    // Tries the template on a tiny conversation now, so a model whose template cannot be applied
    // fails to load instead of failing at its first reply.
    if (auto probe = loaded->FormatPrompt({{"user", "Hello"}}); !probe) return probe.error();
    // One short run before the first reply, as llama.cpp's own tools do: it reads every weight
    // in from the mapped file and wakes the thread pool, so the first reply (the player's first
    // wait) runs as fast as the later ones and loading, which the panel shows, takes that time.
    if (stop.stop_requested()) return cancelled();
    if (auto warm = loaded->WarmUp(); !warm) return warm.error();
    return loaded;
}

// Takes ownership of the model and the context. The sizes are read back from the context, since
// llama.cpp may settle on other values than those asked for. The worker starts last, when the rest
// of the set-up in this body is done.
LanguageModel::LanguageModel(ModelFile file, llama_model* model, llama_context* context, std::string chatTemplate, int threads)
    : file_(std::move(file)),
      model_(model),
      context_(context),
      chatTemplate_(std::move(chatTemplate)),
      threads_(threads) {
    contextTokens_ = static_cast<int>(llama_n_ctx(context_));
    batchTokens_ = static_cast<int>(llama_n_batch(context_));
    batch_ = llama_batch_ext_init(context_);
    llama_set_abort_callback(context_, &LanguageModel::AbortRequested, this);
    worker_ = std::thread([this] { WorkerLoop(); });
}

// Stops the worker, answers the waiting jobs with Cancelled, then frees the handles. The running
// job is interrupted by the abort flag and delivers its own result before the join returns.
LanguageModel::~LanguageModel() {
    std::deque<std::unique_ptr<Job>> left;
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        abort_ = true;
        left.swap(queue_);
    }
    wake_.notify_all();
    if (worker_.joinable()) worker_.join();
    // Done after the lock is released, because a direct job's callback runs right here.
    for (auto& job : left) {
        Deliver(*job, [onDone = std::move(job->onDone)] { onDone(Fail(ErrorKind::Cancelled, "the language model was closed")); });
    }
    llama_batch_ext_free(batch_);
    // The context goes before the pool and the model it uses.
    llama_free(context_);
    if (pool_ != nullptr) ggml_threadpool_free(pool_);
    llama_model_free(model_);
}

GenerationId LanguageModel::Generate(std::vector<ChatTurn> turns, GenerateOptions options,
                                     std::function<void(const std::string&)> onPiece,
                                     std::function<void(engine::Result<std::string>)> onDone) {
    auto job = std::make_unique<Job>();
    job->turns = std::move(turns);
    job->options = std::move(options);
    job->onPiece = std::move(onPiece);
    job->onDone = std::move(onDone);
    // Remembers the queue of the application running at the time of the call. When there is none,
    // the job is marked direct and its callbacks run without being posted.
    job->queue = engine::MainThread::CurrentQueue();
    job->direct = job->queue.expired();
    GenerationId id = 0;
    {
        std::lock_guard lock(mutex_);
        // The id is copied out while the lock is held: once the job is moved into the queue, the
        // worker may take it and finish it at any moment.
        id = job->id = nextId_++;
        queue_.push_back(std::move(job));
    }
    wake_.notify_one();
    return id;
}

// A running reply is only flagged, and the worker then reports the cancellation itself. A waiting
// one is taken out and answered here. An id that is neither running nor waiting is ignored, so
// cancelling a finished reply has no effect on it.
void LanguageModel::Cancel(GenerationId id) {
    std::unique_ptr<Job> removed;
    {
        std::lock_guard lock(mutex_);
        if (id == runningId_) {
            abort_ = true;
            return;
        }
        auto it = std::find_if(queue_.begin(), queue_.end(), [id](const auto& job) { return job->id == id; });
        if (it == queue_.end()) return;
        removed = std::move(*it);
        queue_.erase(it);
    }
    // Called without the lock, so a callback that runs directly may call Generate or Cancel again.
    Deliver(*removed, [onDone = std::move(removed->onDone)] { onDone(Fail(ErrorKind::Cancelled, "the reply was cancelled")); });
}

GenerationStats LanguageModel::LastStats() const {
    std::lock_guard lock(mutex_);
    return lastStats_;
}

// llama.cpp asks this during a computation, which lets a cancel end a long prompt early. Relaxed
// order is enough because the flag carries no other data with it.
bool LanguageModel::AbortRequested(void* self) {
    return static_cast<LanguageModel*>(self)->abort_.load(std::memory_order_relaxed);
}

void LanguageModel::Deliver(Job& job, std::function<void()> work) {
    if (job.direct) {
        work();
        return;
    }
    // Posted after the application is gone, the work is dropped with the queue.
    if (auto queue = job.queue.lock()) queue->Post(std::move(work));
}

void LanguageModel::WorkerLoop() {
    for (;;) {
        std::unique_ptr<Job> job;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
            if (stopping_) return;
            job = std::move(queue_.front());
            queue_.pop_front();
            runningId_ = job->id;
            // Taking the job, publishing its id and clearing the flag happen under one lock.
            // Cancel therefore sees the job either in the queue or as running, and a flag left by
            // the previous job cannot stop this one.
            abort_ = false;
        }
        Run(*job);
        std::lock_guard lock(mutex_);
        runningId_ = 0;
    }
}

// The statistics are stored before the result is delivered, so LastStats called from onDone
// already describes this reply. The lock is released by then.
void LanguageModel::Run(Job& job) {
    GenerationStats stats;
    engine::Result<std::string> reply = RunReply(job, stats);
    {
        std::lock_guard lock(mutex_);
        lastStats_ = stats;
    }
    Deliver(job, [onDone = std::move(job.onDone), reply = std::move(reply)]() mutable { onDone(std::move(reply)); });
}

engine::Result<std::string> LanguageModel::RunReply(Job& job, GenerationStats& stats) {
    const auto start = Clock::now();
    const llama_vocab* vocab = llama_model_get_vocab(model_);
    const int maxTokens = std::max(1, job.options.maxTokens);
    // Room kept free for the reply, at most half the context so that a large maxTokens does not
    // squeeze out the prompt. With a context of 4096, 256 tokens leave 3840 for the prompt, while
    // 3000 are held to 2048.
    const int replyRoom = std::min(maxTokens, contextTokens_ / 2);
    auto tokens = PromptTokens(job.turns, replyRoom, stats);
    if (!tokens) return tokens.error();
    if (tokens->empty()) return Fail(ErrorKind::Invalid, "the prompt is empty");

    // Reuse what the context already holds of this prompt; at least one token is run so that
    // there are logits to sample from.
    std::size_t common = 0;
    while (common < cached_.size() && common < tokens->size() && cached_[common] == (*tokens)[common]) ++common;
    if (common == tokens->size()) --common;
    llama_memory_t memory = llama_get_memory(context_);
    // Drops everything from position common onwards. Some model kinds cannot remove part of their
    // memory; then all of it is cleared and the whole prompt is run.
    if (!llama_memory_seq_rm(memory, 0, static_cast<llama_pos>(common), -1)) {
        llama_memory_clear(memory, true);
        common = 0;
    }
    cached_.resize(common);
    stats.promptTokens = static_cast<int>(tokens->size());
    stats.promptTokensRun = static_cast<int>(tokens->size() - common);
    if (auto fed = Feed(*tokens, common); !fed) return fed.error();

    Sampler sampler = MakeSampler(vocab, job.options);
    ReplyText text(job.options.stop);
    const auto firstToken = Clock::now();
    stats.promptSeconds = Seconds(firstToken - start);
    // Hands a piece to the caller and notes when the first one went out. The callback is copied
    // into the work because a posted piece may run after the job is gone.
    auto post = [&](std::string piece) {
        if (piece.empty() || !job.onPiece) return;
        if (stats.firstPieceSeconds == 0) stats.firstPieceSeconds = Seconds(Clock::now() - job.asked);
        Deliver(job, [onPiece = job.onPiece, piece = std::move(piece)] { onPiece(piece); });
    };
    for (int n = 0; n < maxTokens; ++n) {
        if (abort_) return Fail(ErrorKind::Cancelled, "the reply was cancelled");
        const llama_token token = llama_sampler_sample(sampler.get(), context_, -1);
        if (llama_vocab_is_eog(vocab, token)) break;
        ++stats.replyTokens;
        post(text.Add(Piece(vocab, token)));
        if (text.Stopped()) break;
        if (static_cast<int>(cached_.size()) >= contextTokens_) break;  // the context is full
        // The last allowed token is not fed, as no further token will be sampled from its logits.
        // It is missing from cached_ too, so the two stay in step.
        if (n + 1 == maxTokens) break;
        if (auto fed = Feed({token}, 0); !fed) return fed.error();
    }
    // Posts whatever text was still held back when the loop ended.
    post(text.Finish());
    stats.replySeconds = Seconds(Clock::now() - firstToken);
    return text.Text();
}

// Formats and tokenizes the turns, dropping old ones until the result fits the budget. The whole
// prompt is rebuilt after each drop, because the template decides how many tokens a turn costs.
// The job's own turns are changed.
engine::Result<std::vector<std::int32_t>> LanguageModel::PromptTokens(std::vector<ChatTurn>& turns, int replyRoom,
                                                                      GenerationStats& stats) const {
    if (turns.empty()) return Fail(ErrorKind::Invalid, "a reply needs at least one turn");
    const int budget = contextTokens_ - replyRoom;
    for (;;) {
        auto prompt = FormatPrompt(turns);
        if (!prompt) return prompt.error();
        std::vector<std::int32_t> tokens = Tokenize(*prompt, true);
        if (static_cast<int>(tokens.size()) <= budget) return tokens;
        // The oldest turn that is neither a system turn nor the last one goes first.
        auto drop = std::find_if(turns.begin(), turns.end() - 1, [](const ChatTurn& t) { return t.role != "system"; });
        // Only system turns and the last turn remain, and these are not dropped, so the request
        // fails with the two sizes.
        if (drop == turns.end() - 1) {
            return Fail(ErrorKind::Invalid, "the message is too long for the model's context (" + std::to_string(tokens.size()) +
                                                " tokens, room for " + std::to_string(budget) + ")");
        }
        turns.erase(drop);
        ++stats.droppedTurns;
    }
}

engine::Result<void> LanguageModel::WarmUp() {
    const llama_vocab* vocab = llama_model_get_vocab(model_);
    std::vector<std::int32_t> tokens;
    if (llama_vocab_bos(vocab) != LLAMA_TOKEN_NULL) tokens.push_back(llama_vocab_bos(vocab));
    if (llama_vocab_eos(vocab) != LLAMA_TOKEN_NULL) tokens.push_back(llama_vocab_eos(vocab));
    if (tokens.empty()) tokens.push_back(0);
    auto fed = Feed(tokens, 0);
    // The memory and cached_ are cleared together, so the first real prompt starts at position 0
    // with no trace of the warm-up.
    llama_memory_clear(llama_get_memory(context_), true);
    cached_.clear();
    return fed;
}

// Runs tokens[from..] through the model after what the context already holds, in batches of at
// most batchTokens_. With 512 per batch, 1200 tokens go as 512, 512 and 176. On success cached_
// has grown by the tokens run; on failure it is empty.
engine::Result<void> LanguageModel::Feed(const std::vector<std::int32_t>& tokens, std::size_t from) {
    for (std::size_t begin = from; begin < tokens.size(); begin += static_cast<std::size_t>(batchTokens_)) {
        const std::size_t end = std::min(tokens.size(), begin + static_cast<std::size_t>(batchTokens_));
        llama_batch_ext_clear(batch_);
        for (std::size_t i = begin; i < end; ++i) {
            const int32_t index = llama_batch_ext_add_token(batch_, 0, tokens[i]);
            // cached_ grows after each batch, so its size is the position of the batch's first
            // token and only the offset within the batch is added.
            const llama_pos pos = static_cast<llama_pos>(cached_.size() + (i - begin));
            llama_batch_ext_set_pos(batch_, index, &pos);
        }
        // Logits are asked for on the last token alone, the one the next sample reads.
        llama_batch_ext_set_output_logits(batch_, static_cast<int32_t>(end - begin - 1), true);
        const int32_t status = llama_process(context_, LLAMA_PROCESS_TYPE_DECODE, batch_);
        if (status != 0) {
            // What an aborted or failed run left in the cache is not known: start afresh next time.
            llama_memory_clear(llama_get_memory(context_), true);
            cached_.clear();
            // Status 2 is llama.cpp's report of an aborted run. The flag is checked as well, so a
            // failure during a cancel is also reported as Cancelled.
            if (status == 2 || abort_) return Fail(ErrorKind::Cancelled, "the reply was cancelled");
            const std::string why = LlamaBackend::TakeLastError();
            return Fail(ErrorKind::Io, "llama.cpp failed to run the model (status " + std::to_string(status) + ")" +
                                           (why.empty() ? "" : ": " + why));
        }
        cached_.insert(cached_.end(), tokens.begin() + static_cast<std::ptrdiff_t>(begin), tokens.begin() + static_cast<std::ptrdiff_t>(end));
    }
    return engine::Ok();
}

// Renders the turns with the model's template and ends with the opening of an assistant turn, so
// the model continues as the speaker. The messages point into turns, which must stay unchanged
// during the call.
engine::Result<std::string> LanguageModel::FormatPrompt(const std::vector<ChatTurn>& turns) const {
    std::vector<llama_chat_message> messages;
    messages.reserve(turns.size());
    std::size_t length = 0;
    for (const auto& turn : turns) {
        messages.push_back({turn.role.c_str(), turn.content.c_str()});
        length += turn.role.size() + turn.content.size();
    }
    std::string out(2 * length + 256, '\0');
    int n = llama_chat_apply_template(chatTemplate_.c_str(), messages.data(), messages.size(), true, out.data(),
                                      static_cast<int32_t>(out.size()));
    // The first buffer is a guess of twice the text plus 256 bytes. The call returns the full
    // length needed, so a longer prompt is rendered once more into a buffer of that size.
    if (n > static_cast<int>(out.size())) {
        out.resize(static_cast<std::size_t>(n));
        n = llama_chat_apply_template(chatTemplate_.c_str(), messages.data(), messages.size(), true, out.data(),
                                      static_cast<int32_t>(out.size()));
    }
    if (n < 0) {
        return Fail(ErrorKind::Invalid, "the chat template of " + file_.path.filename().string() + " is not one llama.cpp can apply");
    }
    out.resize(static_cast<std::size_t>(n));
    return out;
}

// With special set, the model's own start or end tokens are added as it is configured, and
// template markers in the text become single control tokens instead of plain characters.
std::vector<std::int32_t> LanguageModel::Tokenize(std::string_view text, bool special) const {
    const llama_vocab* vocab = llama_model_get_vocab(model_);
    std::vector<llama_token> tokens(text.size() + 8);
    int n = llama_tokenize(vocab, text.data(), static_cast<int32_t>(text.size()), tokens.data(),
                           static_cast<int32_t>(tokens.size()), special, special);
    // A negative count is the number of tokens needed, so the second try has exactly enough room.
    if (n < 0) {
        tokens.resize(static_cast<std::size_t>(-n));
        n = llama_tokenize(vocab, text.data(), static_cast<int32_t>(text.size()), tokens.data(),
                           static_cast<int32_t>(tokens.size()), special, special);
    }
    tokens.resize(static_cast<std::size_t>(std::max(0, n)));
    return tokens;
}

}  // namespace platform::llm
