#pragma once
// The one thread that owns espeak-ng. The library keeps global state and is not thread-safe, so
// every espeak call of the process happens here: initialisation, the voice list, voice selection,
// parameters and synthesis. Requests wait in a queue and are synthesised one at a time in the
// order they came; each request's completion runs on this thread when its audio is ready.
//
// There is one worker per process, started at the first Shared() and kept until the process
// exits: espeak-ng 1.51 can hang in espeak_Terminate after a synchronous synthesis, and it
// cannot be initialised twice, so the library is never shut down.
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "engine/core/Result.h"
#include "engine/core/Task.h"
#include "platform/speech/SpeechResult.h"
#include "platform/speech/VoiceConfig.h"

namespace platform::speech {

class EspeakWorker {
public:
    using Completion = std::function<void(engine::Result<SpeechResult>)>;
    // One clause of text as IPA phonemes (UTF-8, words separated by spaces), and the punctuation
    // mark that ended it in the text (0 when none did, as at the end of a text without one).
    struct Clause {
        std::string phonemes;
        char32_t terminator = 0;
    };
    using PhonemesCompletion = std::function<void(engine::Result<std::vector<Clause>>)>;
    // Called on the worker after each block of audio espeak-ng delivers.
    using BlockObserver = std::function<void()>;

    static EspeakWorker& Shared();

    // Queues a synthesis; `done` runs on the worker thread with the audio or an error.
    void Submit(VoiceConfig config, std::string text, Completion done);
    // Queues a translation of `text` into IPA phonemes, clause by clause, with the espeak-ng voice
    // `voice` (a name, file name or language, as VoiceConfig's); `done` runs on the worker thread.
    // The clauses come in text order; a text with nothing to say gives clauses without phonemes.
    void SubmitPhonemes(std::string voice, std::string text, PhonemesCompletion done);

    // Blocks until the library has started (a few milliseconds, once; never behind a synthesis).
    // The reason (kind Unavailable) when espeak-ng could not start (for instance no espeak-ng-data).
    engine::Result<void> WaitUntilStarted();
    // Whether espeak-ng has this voice (by name, file name or language) or variant; both
    // case-insensitive. Valid once WaitUntilStarted succeeded.
    bool HasVoice(const std::string& voice) const { return !ResolveVoice(voice).empty(); }
    // The voice file a config's "voice" selects: an exact name or file name first, else the
    // voice that prefers the language most; empty when there is none.
    std::string ResolveVoice(const std::string& voice) const;
    bool HasVariant(const std::string& variant) const;
    // The rate espeak-ng synthesises at (22050 Hz for its voices).
    int nativeSampleRate() const;

    std::thread::id threadId() const { return threadId_; }
    // Requests queued or being synthesised.
    std::size_t Backlog() const;
    // Blocks until no request is queued or being synthesised (every completion has run) or the
    // timeout passes; true when idle. A run on virtual time uses it so that speech takes no game
    // time, whatever the machine's load.
    bool WaitUntilIdle(std::chrono::milliseconds timeout) const;
    // Replaces the block observer (null removes it). Tests use it to hold a synthesis open and
    // to see on which thread the audio is made.
    void SetBlockObserver(BlockObserver observer);

private:
    struct Request {
        VoiceConfig config;
        std::string text;
        Completion done;
        PhonemesCompletion phonemesDone;  // set for a phoneme request instead of `done`
    };

    EspeakWorker();
    void Run();
    void Start();
    engine::Result<SpeechResult> Synthesise(const Request& request);
    engine::Result<std::vector<Clause>> Phonemise(const Request& request);
    void RunPhonemes(const Request& request);

public:
    // The punctuation mark (. , ! ? ; :) that ended a clause, from the text espeak-ng consumed
    // for it (`atEnd`: that text runs to the end of the whole text); 0 for none.
    static char32_t ClauseTerminator(std::string_view consumed, bool atEnd);

private:

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable started_;
    mutable std::condition_variable idle_;
    std::deque<Request> queue_;
    bool busy_ = false;
    bool startDone_ = false;
    std::string startError_;
    int sampleRate_ = 0;
    // Lower-case names, file names and languages to (preference, voice file); names and file
    // names rank before any language.
    std::map<std::string, std::pair<int, std::string>> voices_;
    std::set<std::string> variants_;  // lower-case variant file names
    BlockObserver observer_;
    std::thread::id threadId_;
};

}  // namespace platform::speech
