/*
 * Runs espeak-ng on a single detached thread that takes requests from a queue and answers each
 * through its callback. The thread first starts the library and publishes the voice tables, then
 * loops: a request becomes either audio, collected block by block through a C callback, or a list
 * of phoneme clauses. One mutex guards the queue, the tables and the state flags, and it is
 * released while espeak-ng or a completion runs, so a completion may submit further work. Callers
 * that look up voices wait for the start first.
 */
#include "platform/speech/EspeakWorker.h"

#include <espeak-ng/speak_lib.h>

#include <algorithm>
#include <cctype>

#include "engine/audio/Resampler.h"
#include "engine/core/Log.h"

namespace platform::speech {
namespace {

// Both the table keys and the names looked up pass through here, which is what makes matching
// case-insensitive. The lambda takes unsigned char because std::tolower is undefined for negative
// values, which bytes of UTF-8 text can be.
std::string Lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

// "!v/f3" gives "f3"; an identifier without a slash is returned whole.
std::string BaseName(const std::string& identifier) {
    const auto slash = identifier.find_last_of('/');
    return slash == std::string::npos ? identifier : identifier.substr(slash + 1);
}

// The samples of the synthesis in progress; only the worker thread touches it.
struct Collector {
    std::vector<short> samples;
    // Points at Synthesise's own copy, so replacing the observer during a synthesis affects only
    // later requests.
    const EspeakWorker::BlockObserver* observer = nullptr;
    bool failed = false;
};
// Gives the C callback its way to the collector. It is set only around espeak_Synth; at other
// times it is null and the callback ignores what it is given.
thread_local Collector* currentCollector = nullptr;

// Called from inside espeak-ng's C code, so nothing may be thrown through it: a failure aborts
// the synthesis (return 1) and is reported afterwards.
int SynthCallback(short* wav, int count, espeak_EVENT*) {
    Collector* collector = currentCollector;
    if (!collector) return 0;
    try {
        // espeak-ng marks the end of a synthesis with a null wav, so that call adds no samples,
        // though the observer still runs for it.
        if (wav && count > 0) collector->samples.insert(collector->samples.end(), wav, wav + count);
        if (collector->observer && *collector->observer) (*collector->observer)();
    } catch (...) {
        collector->failed = true;
        return 1;
    }
    return 0;
}

}  // namespace

char32_t EspeakWorker::ClauseTerminator(std::string_view consumed, bool atEnd) {
    // espeak-ng reads a character or two past the clause, so the mark is the last one that is
    // followed by a space or by the end of the text (a point inside "3.5" ends no clause).
    auto isMark = [](char c) { return c == '.' || c == ',' || c == '!' || c == '?' || c == ';' || c == ':'; };
    auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    // Scans backwards. For "Hi, t" with more text to come, 't' and the space are no marks and the
    // comma is followed by a space, so ',' is returned. For "Go." the point counts only when atEnd
    // is true, because otherwise the character after it is unknown.
    for (std::size_t i = consumed.size(); i > 0; --i) {
        const char c = consumed[i - 1];
        if (!isMark(c)) continue;
        const bool last = i == consumed.size();
        if ((last && atEnd) || (!last && isSpace(consumed[i]))) return static_cast<char32_t>(c);
    }
    return 0;
}

// The static's initialisation is thread-safe, so callers racing for the first use still get one
// worker and one espeak-ng start.
EspeakWorker& EspeakWorker::Shared() {
    // Deliberately never destroyed: see the class comment.
    static EspeakWorker* worker = new EspeakWorker();
    return *worker;
}

// Detaching works because the worker is never destroyed, so the captured pointer stays valid. The
// new thread may run before threadId_ is set, so nothing reached from Run may rely on it.
EspeakWorker::EspeakWorker() {
    std::thread thread([this] { Run(); });
    threadId_ = thread.get_id();
    thread.detach();
}

// Fills local tables without the lock and publishes them together with startDone_ in one locked
// step, so whoever sees the start as done also sees complete tables.
void EspeakWorker::Start() {
    // DONT_EXIT: without it the library ends the process when its data folder is missing.
    const int rate = espeak_Initialize(AUDIO_OUTPUT_SYNCHRONOUS, 0, nullptr, espeakINITIALIZE_DONT_EXIT);
    std::map<std::string, std::pair<int, std::string>> voices;
    std::set<std::string> variants;
    // The lowest preference wins and a tie keeps the first entry: a language listed at 5 and then
    // at 2 ends with the second voice. Names and file names use -1, below any priority byte, so a
    // language cannot displace them.
    auto add = [&voices](const std::string& key, int preference, const std::string& identifier) {
        auto [it, inserted] = voices.try_emplace(key, preference, identifier);
        if (!inserted && preference < it->second.first) it->second = {preference, identifier};
    };
    std::string error;
    if (rate <= 0) {
        error = "espeak-ng could not start (is espeak-ng-data installed?)";
    } else {
        espeak_SetSynthCallback(SynthCallback);
        if (const espeak_VOICE** list = espeak_ListVoices(nullptr)) {
            for (; *list; ++list) {
                const espeak_VOICE* v = *list;
                if (!v->identifier) continue;
                const std::string identifier = v->identifier;
                if (v->name) add(Lower(v->name), -1, identifier);
                add(Lower(BaseName(identifier)), -1, identifier);
                // Languages: a priority byte, then a name, repeated; an empty name ends the list.
                for (const char* lang = v->languages; lang && lang[0] != 0 && lang[1] != 0;
                     lang += std::char_traits<char>::length(lang + 1) + 2) {
                    // The loop then steps over priority byte, name and terminator: for "en-us"
                    // that is 5 + 2 = 7 bytes.
                    add(Lower(lang + 1), static_cast<unsigned char>(lang[0]), identifier);
                }
            }
        }
        espeak_VOICE filter{};
        // Variants are listed under the pseudo-language "variant", so they need a query of their
        // own.
        filter.languages = "variant";
        if (const espeak_VOICE** list = espeak_ListVoices(&filter)) {
            for (; *list; ++list)
                if ((*list)->identifier) variants.insert(Lower(BaseName((*list)->identifier)));
        }
    }
    {
        std::lock_guard lock(mutex_);
        sampleRate_ = rate > 0 ? rate : 0;
        startError_ = error;
        voices_ = std::move(voices);
        variants_ = std::move(variants);
        startDone_ = true;
    }
    started_.notify_all();
    if (!error.empty()) engine::LogError("speech: " + error);
}

void EspeakWorker::Run() {
    Start();
    for (;;) {
        Request request;
        {
            std::unique_lock lock(mutex_);
            // Cleared only here, after the previous request's completion has returned, so an idle
            // worker means that callback is over too. Taking a request and setting busy_ again
            // happen under one lock, so no one can see an empty queue and an idle worker while a
            // request is in hand.
            busy_ = false;
            if (queue_.empty()) idle_.notify_all();
            wake_.wait(lock, [this] { return !queue_.empty(); });
            request = std::move(queue_.front());
            queue_.pop_front();
            busy_ = true;
        }
        // The callback that is set decides the kind of request.
        if (request.phonemesDone) {
            RunPhonemes(request);
            continue;
        }
        // Nothing may escape: an exception here would end the only thread espeak-ng has.
        engine::Result<SpeechResult> result = engine::Fail(engine::ErrorKind::Io, "speech synthesis failed");
        try {
            result = Synthesise(request);
        } catch (const std::exception& e) {
            result = engine::Fail(engine::ErrorKind::Io, std::string("speech synthesis failed: ") + e.what());
        }
        // Kept apart from the synthesis above so that an exception from the completion is only
        // logged, and does not lead to a second call with an error.
        try {
            if (request.done) request.done(std::move(result));
        } catch (const std::exception& e) {
            engine::LogError(std::string("speech: a completion threw: ") + e.what());
        }
    }
}

engine::Result<SpeechResult> EspeakWorker::Synthesise(const Request& request) {
    using engine::ErrorKind;
    using engine::Fail;
    BlockObserver observer;
    int nativeRate;
    {
        std::lock_guard lock(mutex_);
        if (!startError_.empty()) return Fail(ErrorKind::Unavailable, startError_);
        // Copied so that the audio callback can run it without taking the mutex.
        observer = observer_;
        nativeRate = sampleRate_;
    }
    const VoiceConfig& c = request.config;
    // ResolveVoice locks mutex_ itself, so this must stay outside the block above; the mutex is
    // not recursive.
    const std::string file = ResolveVoice(c.voice);
    if (file.empty()) return Fail(ErrorKind::NotFound, "espeak-ng has no voice \"" + c.voice + "\"");
    // espeak-ng takes a variant as a suffix: file "gmw/en-US" with variant "f3" is selected as
    // "gmw/en-US+f3".
    const std::string name = c.variant.empty() ? file : file + "+" + c.variant;
    if (espeak_SetVoiceByName(name.c_str()) != EE_OK) {
        return Fail(ErrorKind::NotFound, "espeak-ng has no voice \"" + name + "\"");
    }
    // Parameters go after the voice: selecting a voice resets them to the voice's own.
    espeak_SetParameter(espeakRATE, c.rate, 0);
    espeak_SetParameter(espeakPITCH, c.pitch, 0);
    espeak_SetParameter(espeakRANGE, c.range, 0);
    espeak_SetParameter(espeakVOLUME, c.volume, 0);
    espeak_SetParameter(espeakWORDGAP, c.wordGap, 0);

    Collector collector;
    collector.observer = &observer;
    // The collector may live on this stack because synchronous output makes espeak_Synth return
    // only after its last callback.
    currentCollector = &collector;
    // Plain text: replies may contain '<', which must not be read as markup.
    const espeak_ERROR status = espeak_Synth(request.text.c_str(), request.text.size() + 1, 0, POS_CHARACTER, 0,
                                             espeakCHARS_UTF8, nullptr, nullptr);
    currentCollector = nullptr;
    if (status != EE_OK) return Fail(ErrorKind::Io, "espeak-ng synthesis failed (" + std::to_string(status) + ")");
    if (collector.failed) return Fail(ErrorKind::Cancelled, "speech synthesis was aborted while collecting its audio");
    if (collector.samples.empty()) return Fail(ErrorKind::Invalid, "espeak-ng produced no audio for the text");

    SpeechResult out;
    out.samples.resize(collector.samples.size());
    // Scales 16-bit samples to floats: -32768 becomes -1.0 and 16384 becomes 0.5.
    std::transform(collector.samples.begin(), collector.samples.end(), out.samples.begin(),
                   [](short s) { return static_cast<float>(s) / 32768.0f; });
    out.sampleRate = nativeRate;
    // A configured rate of 0 or less keeps espeak-ng's own rate.
    if (c.sampleRate > 0 && c.sampleRate != nativeRate) {
        out.samples = engine::Resampler::Convert(out.samples, 1, nativeRate, c.sampleRate);
        out.sampleRate = c.sampleRate;
    }
    return out;
}

void EspeakWorker::Submit(VoiceConfig config, std::string text, Completion done) {
    {
        std::lock_guard lock(mutex_);
        queue_.push_back(Request{std::move(config), std::move(text), std::move(done), {}});
    }
    wake_.notify_one();
}

// `done` must not be empty: Run recognises a phoneme request by it and would otherwise synthesise
// the text. Of the config only the voice is filled in, since Phonemise reads nothing else from it.
void EspeakWorker::SubmitPhonemes(std::string voice, std::string text, PhonemesCompletion done) {
    VoiceConfig config;
    config.voice = std::move(voice);
    {
        std::lock_guard lock(mutex_);
        queue_.push_back(Request{std::move(config), std::move(text), {}, std::move(done)});
    }
    wake_.notify_one();
}

void EspeakWorker::RunPhonemes(const Request& request) {
    engine::Result<std::vector<Clause>> result = engine::Fail(engine::ErrorKind::Invalid, "no phonemes");
    try {
        result = Phonemise(request);
    } catch (const std::exception& e) {
        result = engine::Fail(engine::ErrorKind::Invalid, std::string("phonemes failed: ") + e.what());
    }
    try {
        request.phonemesDone(std::move(result));
    } catch (const std::exception& e) {
        engine::LogError(std::string("speech: a phoneme completion threw: ") + e.what());
    }
}

// Selects the plain voice without a variant. This changes the library's current voice, which
// Synthesise copes with by selecting its own voice for every request.
engine::Result<std::vector<EspeakWorker::Clause>> EspeakWorker::Phonemise(const Request& request) {
    {
        std::lock_guard lock(mutex_);
        if (!startError_.empty()) return engine::Fail(engine::ErrorKind::Unavailable, startError_);
    }
    const std::string file = ResolveVoice(request.config.voice);
    if (file.empty() || espeak_SetVoiceByName(file.c_str()) != EE_OK)
        return engine::Fail(engine::ErrorKind::NotFound, "espeak-ng has no voice \"" + request.config.voice + "\"");
    // espeak-ng reads one clause per call and moves the pointer past it (to null at the end). The
    // clause's own punctuation is not in the phonemes, so it is taken from the text consumed.
    std::vector<Clause> clauses;
    const std::string& text = request.text;
    const void* cursor = text.c_str();
    while (cursor) {
        const char* before = static_cast<const char*>(cursor);
        // An empty text ends here at once and yields an empty list, not an error.
        if (*before == 0) break;
        const char* phonemes = espeak_TextToPhonemes(&cursor, espeakCHARS_UTF8, espeakPHONEMES_IPA);
        // A null cursor means the rest was consumed, so the clause then runs to the end of the
        // text. With "Yes, go.", a first call that consumes "Yes, " gives ',' and a second that
        // reaches the end gives '.'.
        const char* after = cursor ? static_cast<const char*>(cursor) : text.c_str() + text.size();
        if (after <= before) after = text.c_str() + text.size();  // no progress: stop rather than spin
        Clause clause;
        // Copied at once because the returned text lies in a buffer of the library that the next
        // call reuses.
        if (phonemes) clause.phonemes = phonemes;
        clause.terminator = ClauseTerminator(std::string_view(before, static_cast<std::size_t>(after - before)),
                                             after == text.c_str() + text.size());
        clauses.push_back(std::move(clause));
        if (after == text.c_str() + text.size()) break;
    }
    return clauses;
}

engine::Result<void> EspeakWorker::WaitUntilStarted() {
    std::unique_lock lock(mutex_);
    started_.wait(lock, [this] { return startDone_; });
    if (!startError_.empty()) return engine::Fail(engine::ErrorKind::Unavailable, startError_);
    return engine::Ok();
}

// Returns a copy, so the result stays usable after the lock is released. Before the start is done
// the table is empty and so is the result.
std::string EspeakWorker::ResolveVoice(const std::string& voice) const {
    std::lock_guard lock(mutex_);
    auto it = voices_.find(Lower(voice));
    return it == voices_.end() ? std::string() : it->second.second;
}

bool EspeakWorker::HasVariant(const std::string& variant) const {
    std::lock_guard lock(mutex_);
    return variants_.count(Lower(variant)) > 0;
}

// 0 until the library has started, and also when the start failed.
int EspeakWorker::nativeSampleRate() const {
    std::lock_guard lock(mutex_);
    return sampleRate_;
}

std::size_t EspeakWorker::Backlog() const {
    std::lock_guard lock(mutex_);
    // The request in hand has already left the queue, so busy_ adds it back.
    return queue_.size() + (busy_ ? 1 : 0);
}

// Do not call this from a completion: the worker still counts as busy then, so the wait could only
// run into its timeout.
bool EspeakWorker::WaitUntilIdle(std::chrono::milliseconds timeout) const {
    std::unique_lock lock(mutex_);
    return idle_.wait_for(lock, timeout, [this] { return queue_.empty() && !busy_; });
}

void EspeakWorker::SetBlockObserver(BlockObserver observer) {
    std::lock_guard lock(mutex_);
    observer_ = std::move(observer);
}

}  // namespace platform::speech
