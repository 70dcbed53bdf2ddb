/*
 * Runs whisper.cpp on the CPU: it loads a model file into a context, transcribes recordings with
 * it and reduces the result to spoken words. Load and Transcribe handle failure alike: they
 * discard any earlier logged error, call the library while catching exceptions, then report the
 * logged error, the exception text or a fixed sentence, in that order of preference. Transcribe
 * joins the segments left in the context and passes them through SpokenWords. The language
 * functions are static and need no loaded model.
 */
#include "platform/stt/WhisperModel.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <exception>
#include <mutex>
#include <thread>

#include <whisper.h>

#include "engine/core/Log.h"
#include "platform/llm/LlamaBackend.h"

namespace platform::stt {

namespace {

using engine::ErrorKind;
using engine::Fail;

// The log callback is global to the library, so it is set once per process, before the first model
// loads.
void EnsureLog() {
    static std::once_flag once;
    std::call_once(once, [] { whisper_log_set(platform::llm::LlamaBackend::Forward, nullptr); });
}

int PickThreads(int asked) {
    if (asked > 0) return asked;
    // hardware_concurrency may return 0 when the count is unknown; that becomes 1 core, and the
    // clamp then lifts 1 / 2 = 0 to one thread. 6 cores give 3 threads, 16 give 4. A positive
    // request is used as it is, without the cap.
    const int cores = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    return std::clamp(cores / 2, 1, 4);
}

std::string Trim(const std::string& text) {
    // Text of spaces alone leaves begin equal to end and gives an empty string.
    std::size_t begin = 0, end = text.size();
    while (begin < end && std::isspace(static_cast<unsigned char>(text[begin]))) ++begin;
    while (end > begin && std::isspace(static_cast<unsigned char>(text[end - 1]))) --end;
    return text.substr(begin, end - begin);
}

}  // namespace

std::string SpokenWords(const std::string& text) {
    std::string kept;
    // The character that ends the mark being skipped, or 0 outside one. Marks do not nest: other
    // opening characters inside one are dropped like the rest of it.
    char closing = 0;
    for (char c : text) {
        if (closing) {
            if (c == closing) closing = 0;
            continue;
        }
        if (c == '[') closing = ']';
        else if (c == '(') closing = ')';
        else if (c == '*') closing = '*';
        else kept.push_back(c);
    }
    // Runs of spaces left where a mark was are one space.
    std::string words;
    for (char c : kept) {
        // An empty result counts as ending in a space, so leading spaces vanish here and Trim has
        // at most one trailing space to remove. "Hello [noise] world" is left with two spaces and
        // becomes "Hello world".
        if (std::isspace(static_cast<unsigned char>(c)) && (words.empty() || words.back() == ' ')) continue;
        words.push_back(std::isspace(static_cast<unsigned char>(c)) ? ' ' : c);
    }
    words = Trim(words);
    // Punctuation alone is not words.
    const bool any = std::any_of(words.begin(), words.end(), [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || (c & 0x80); });
    return any ? words : std::string();
}

engine::Result<std::unique_ptr<WhisperModel>> WhisperModel::Load(const std::filesystem::path& file, int threads) {
    EnsureLog();
    std::error_code ec;
    // Tested first so that a missing file is reported as NotFound, not as an invalid model.
    if (!std::filesystem::is_regular_file(file, ec)) return Fail(ErrorKind::NotFound, "no speech recognition model at " + file.string());
    whisper_context_params params = whisper_context_default_params();
    params.use_gpu = false;
    platform::llm::LlamaBackend::TakeLastError();
    whisper_context* context = nullptr;
    std::string thrown;
    try {
        context = whisper_init_from_file_with_params(file.string().c_str(), params);
    } catch (const std::exception& e) {
        thrown = e.what();
    }
    const std::string logged = platform::llm::LlamaBackend::TakeLastError();
    // Also covers an exception, since the pointer is then still null.
    if (!context) {
        const std::string why = !logged.empty() ? logged : !thrown.empty() ? thrown : "whisper.cpp cannot load it";
        return Fail(ErrorKind::Invalid, file.filename().string() + " is not a speech recognition model whisper.cpp can load: " + why);
    }
    // The constructor is private, which rules out std::make_unique. From here the model owns the
    // context and its destructor frees it.
    std::unique_ptr<WhisperModel> model(new WhisperModel());
    model->context_ = context;
    model->threads_ = PickThreads(threads);
    return model;
}

WhisperModel::~WhisperModel() {
    if (context_) whisper_free(context_);
}

bool WhisperModel::multilingual() const { return whisper_is_multilingual(context_) != 0; }

engine::Result<std::string> WhisperModel::Transcribe(std::span<const float> samples, const std::string& language) {
    if (samples.empty()) return std::string();
    // Held until the text has been read, because the segments live in the context and the next run
    // replaces them.
    std::lock_guard lock(mutex_);
    whisper_full_params params = whisper_full_default_params(WHISPER_SAMPLING_GREEDY);
    params.n_threads = threads_;
    params.print_progress = false;
    params.print_realtime = false;
    params.print_timestamps = false;
    params.print_special = false;
    params.no_timestamps = true;
    // Each recording stands alone: text from an earlier call is not used as a prompt.
    params.no_context = true;
    params.suppress_nst = true;
    // An English-only model knows no other language.
    const std::string code = multilingual() ? language : "en";
    // Only the pointer is stored, so the string must live until whisper_full returns.
    params.language = code.c_str();
    // Set to true, this would stop after naming the language; "auto" as the language detects it
    // and still transcribes.
    params.detect_language = false;
    platform::llm::LlamaBackend::TakeLastError();
    // Starts as a failure so that an exception, which leaves it unset, takes the error path.
    int status = -1;
    std::string thrown;
    try {
        status = whisper_full(context_, params, samples.data(), static_cast<int>(samples.size()));
    } catch (const std::exception& e) {
        // whisper.cpp looks tokens up with std::map::at: a vocabulary without them throws.
        thrown = std::string("whisper.cpp gave up: ") + e.what();
    }
    const std::string logged = platform::llm::LlamaBackend::TakeLastError();
    if (status != 0) {
        const std::string why = !logged.empty() ? logged : !thrown.empty() ? thrown : "whisper.cpp could not transcribe the recording";
        return Fail(ErrorKind::Io, why);
    }
    std::string text;
    const int segments = whisper_full_n_segments(context_);
    for (int i = 0; i < segments; ++i) {
        const char* piece = whisper_full_get_segment_text(context_, i);
        if (piece) text += piece;
    }
    return SpokenWords(text);
}

bool WhisperModel::KnowsLanguage(const std::string& code) {
    if (code == "auto") return true;
    // Compared with whisper's own list (whisper_lang_id would also take names, and logs misses).
    for (int id = 0; id <= whisper_lang_max_id(); ++id) {
        if (const char* known = whisper_lang_str(id); known && code == known) return true;
    }
    return false;
}

std::string WhisperModel::DeviceLanguage() {
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(variable);
        if (!value || !*value) continue;
        std::string locale = value;
        std::string code;
        for (char c : locale) {
            // Stops at the first character that is not a letter: "pt_BR.UTF-8" gives "pt", and
            // "C.UTF-8" gives "c", which ends up as "en".
            if (!std::isalpha(static_cast<unsigned char>(c))) break;
            code.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
        }
        // KnowsLanguage accepts "auto", which is a request to detect and not a device language, so
        // it is excluded here.
        if (KnowsLanguage(code) && code != "auto") return code;
        // "C", "POSIX" and unknown languages: the first variable that is set decides.
        return "en";
    }
    return "en";
}

}  // namespace platform::stt
