/*
 * Speaks text with a neural model in two stages on two threads. The espeak-ng worker turns the
 * text into phoneme clauses, then this engine's own thread joins them into sentences, runs the
 * ONNX model on each and strings the audio together. The voice table, the broken models and the
 * count of pending work share one mutex; the job queue and the stop flag have another. Built
 * models are touched only by jobs on the engine's thread and so need no lock. Work is counted as
 * pending when accepted and is taken off once its task has been completed, which the destructor
 * relies on.
 */
#include "platform/speech/NeuralSpeechEngine.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Utf8.h"
#include "engine/resources/Resources.h"

namespace platform::speech {
namespace {

VoiceHandle Refuse(const std::string& key, const std::string& reason) {
    engine::LogError("speech: cannot load voice \"" + key + "\": " + reason);
    return {};
}

// hardware_concurrency may report 0 when it cannot tell, which the clamp turns into 1. Six cores
// give 3 threads, and eight or more give 4.
int DefaultThreads() {
    const unsigned cores = std::thread::hardware_concurrency();
    return std::clamp(static_cast<int>(cores / 2), 1, 4);
}

// Commas, semicolons and colons leave the sentence open, so the model hears the clauses on both
// sides together.
bool EndsSentence(char32_t terminator) { return terminator == U'.' || terminator == U'!' || terminator == U'?'; }

// Whether a sentence's phonemes hold anything to pronounce: punctuation and spaces alone make
// the model produce a short click or nothing useful.
bool Pronounceable(const std::string& phonemes) {
    for (char32_t c : engine::Utf8::Decode(phonemes)) {
        if (c == U' ' || c == U'.' || c == U',' || c == U'!' || c == U'?' || c == U';' || c == U':' || c == U'-') continue;
        return true;
    }
    return false;
}

// espeak-ng marks a word it reads in another language's rules with "(xx)" before it and the
// voice's own "(en)" after; the markers are no phonemes.
std::string WithoutLanguageMarks(const std::string& phonemes) {
    std::string out;
    out.reserve(phonemes.size());
    for (std::size_t i = 0; i < phonemes.size(); ++i) {
        if (phonemes[i] == '(') {
            const auto close = phonemes.find(')', i);
            // "(en)" has its closing bracket 3 bytes on and is dropped whole. A bracket with no
            // partner, or one more than 12 bytes away, is kept as ordinary text.
            if (close != std::string::npos && close - i <= 12) {
                i = close;
                continue;
            }
        }
        out += phonemes[i];
    }
    return out;
}

// Whether a text holds anything but punctuation and spaces (letters, digits or symbols, which
// espeak-ng reads or names); espeak-ng would otherwise name the last punctuation mark.
bool HasWords(const std::string& text) {
    for (char32_t c : engine::Utf8::Decode(text)) {
        if (c < 0x80) {
            // Within ASCII only letters and digits count, so "?!" has no words while "7" does.
            if (std::isalnum(static_cast<int>(c))) return true;
            continue;
        }
        // Beyond ASCII the test is reversed: everything counts as a word except these punctuation
        // ranges and the replacement character that stands for undecodable bytes.
        const bool punctuation = (c >= 0xA0 && c <= 0xBF) || (c >= 0x2000 && c <= 0x206F) || (c >= 0x3000 && c <= 0x3003) ||
                                 (c >= 0xFE10 && c <= 0xFE19) || (c >= 0xFF01 && c <= 0xFF0F) || c == engine::Utf8::Replacement;
        if (!punctuation) return true;
    }
    return false;
}

}  // namespace

NeuralSpeechEngine::NeuralSpeechEngine() : NeuralSpeechEngine(Options{}) {}

// A thread count of 0 or less selects the default. Run may begin as soon as thread_ is
// initialised, and members are initialised in the order of their declaration, so everything Run
// uses must be declared before thread_.
NeuralSpeechEngine::NeuralSpeechEngine(Options options)
    : options_(options),
      threads_(options.threads > 0 ? options.threads : DefaultThreads()),
      phonemes_(EspeakWorker::Shared()),
      thread_([this] { Run(); }) {}

// The order matters. The flag makes running and waiting lines stop early, the wait lets callbacks
// that hold this pointer finish, and only then is the empty job queued, because a job posted
// behind it would never run and its task would stay open.
NeuralSpeechEngine::~NeuralSpeechEngine() {
    {
        std::lock_guard lock(queueMutex_);
        stopping_ = true;
    }
    // Lines still with espeak-ng come back to this engine's queue; they fail at once as cancelled.
    WaitUntilIdle(std::chrono::minutes(5));
    {
        std::lock_guard lock(queueMutex_);
        queue_.push_back({});  // the empty job ends the thread
    }
    wake_.notify_one();
    thread_.join();
}

void NeuralSpeechEngine::Run() {
    for (;;) {
        std::function<void()> job;
        {
            std::unique_lock lock(queueMutex_);
            wake_.wait(lock, [this] { return !queue_.empty(); });
            job = std::move(queue_.front());
            queue_.pop_front();
        }
        if (!job) return;
        try {
            // Runs without the queue lock, so other threads can post meanwhile and the job can
            // take the lock itself.
            job();
        } catch (const std::exception& e) {
            engine::LogError(std::string("speech: the neural voice's worker caught: ") + e.what());
        }
    }
}

void NeuralSpeechEngine::Post(std::function<void()> job) {
    {
        std::lock_guard lock(queueMutex_);
        queue_.push_back(std::move(job));
    }
    wake_.notify_one();
}

// Checks the config and the phoneme voice but only that the model exists. Building the model is
// left to the engine's thread, at the first Speak or an earlier Prepare, so loading does not wait
// for it.
VoiceHandle NeuralSpeechEngine::LoadVoice(const std::string& key) {
    if (!engine::Resources::Exists(key)) return Refuse(key, "the model resource is missing");
    const std::string configKey = key + ".config";
    const auto configText = engine::Resources::LoadText(configKey);
    if (!configText) return Refuse(key, "its config resource \"" + configKey + "\" is missing");
    auto parsed = NeuralVoiceConfig::Parse(*configText);
    if (!parsed) return Refuse(key, "bad config: " + parsed.error().text);
    // Shared and constant, so each queued line can hold the config cheaply and keep it alive after
    // the voice is released.
    auto config = std::make_shared<const NeuralVoiceConfig>(std::move(parsed).value());
    // Speakers count from 0: a model with one speaker accepts only 0.
    if (options_.speaker < 0 || options_.speaker >= config->speakers) {
        return Refuse(key, "it has " + std::to_string(config->speakers) + " speaker(s), so speaker " +
                               std::to_string(options_.speaker) + " is not one of them");
    }
    if (auto started = phonemes_.WaitUntilStarted(); !started) return Refuse(key, started.error().text);
    if (!phonemes_.HasVoice(config->espeakVoice))
        return Refuse(key, "espeak-ng has no voice \"" + config->espeakVoice + "\" for its phonemes");

    VoiceHandle handle;
    {
        std::lock_guard lock(mutex_);
        // A model that already failed to build is refused here with the same reason, until Forget
        // clears it.
        if (auto it = broken_.find(key); it != broken_.end()) return Refuse(key, it->second);
        handle.id = nextId_++;
        voices_.emplace(handle.id, Voice{key, std::move(config), options_.speaker});
    }
    CountLoad();
    return handle;
}

// Drops only the handle. The built model stays cached by key, since other handles may use it and a
// later load can reuse it.
bool NeuralSpeechEngine::ReleaseVoice(VoiceHandle voice) {
    {
        std::lock_guard lock(mutex_);
        if (voices_.erase(voice.id) == 0) {
            engine::LogWarning("speech: voice " + std::to_string(voice.id) + " released but not loaded");
            return false;
        }
    }
    CountRelease();
    return true;
}

engine::Task<SpeechResult> NeuralSpeechEngine::Speak(VoiceHandle handle, const std::string& text) {
    if (text.empty()) return engine::FromError<SpeechResult>(engine::ErrorKind::Invalid, "speech: nothing to speak (empty text)");
    if (!HasWords(text)) return engine::FromError<SpeechResult>(engine::ErrorKind::Invalid, "speech: " + std::string(kNothingToSay));
    Voice voice;
    {
        std::lock_guard lock(mutex_);
        auto it = voices_.find(handle.id);
        if (it == voices_.end())
            return engine::FromError<SpeechResult>(engine::ErrorKind::NotFound, "speech: voice " + std::to_string(handle.id) + " is not loaded");
        voice = it->second;
        // Counted under the same lock as the lookup and before anything is submitted, so the
        // engine cannot look idle while this line is between the two threads. Every way out of the
        // callbacks below calls Finished once to match.
        ++pending_;
    }
    engine::TaskSource<SpeechResult> source;
    phonemes_.SubmitPhonemes(voice.config->espeakVoice, text,
                             [this, source, voice](engine::Result<std::vector<EspeakWorker::Clause>> clauses) mutable {
        // This part runs on the espeak-ng worker, so a phoneme error completes the task there
        // without passing through the engine's queue.
        if (!clauses) {
            source.SetError(clauses.error().kind, "speech: " + clauses.error().text);
            Finished();
            return;
        }
        // Moves the slow model run to the engine's own thread, leaving the espeak-ng worker free
        // for other requests.
        Post([this, source, voice, clauses = std::move(clauses).value()]() mutable {
            auto result = Synthesise(voice, clauses);
            if (result) {
                source.SetResult(std::move(result).value());
            } else {
                source.SetError(result.error().kind, "speech: " + result.error().text);
            }
            // Comes after the result is set, so a successful WaitUntilIdle means the task has its
            // outcome.
            Finished();
        });
    });
    return source.GetTask();
}

// Builds a model ahead of its first line and yields the voice's sample rate. It works by key and
// needs no loaded voice; ModelOf caches the model, so a later Speak with that key finds it ready.
engine::Task<int> NeuralSpeechEngine::Prepare(const std::string& key) {
    {
        std::lock_guard lock(mutex_);
        ++pending_;
    }
    engine::TaskSource<int> source;
    Post([this, source, key]() mutable {
        // The small configuration first: its faults say more than the model's would.
        const auto config = engine::Resources::LoadText(key + ".config");
        auto parsed = config ? NeuralVoiceConfig::Parse(*config)
                             : engine::Result<NeuralVoiceConfig>(engine::Fail(engine::ErrorKind::NotFound, "its config is missing"));
        if (!parsed) {
            source.SetError(parsed.error().kind, config ? "bad config: " + parsed.error().text : parsed.error().text);
        } else if (options_.speaker < 0 || options_.speaker >= parsed->speakers) {
            source.SetError(engine::ErrorKind::Invalid, "it has " + std::to_string(parsed->speakers) + " speaker(s), so speaker " +
                            std::to_string(options_.speaker) + " is not one of them");
        } else if (const Model& model = ModelOf(key); !model.session) {
            source.SetError(engine::ErrorKind::Unavailable, model.error);
        } else {
            source.SetResult(parsed->sampleRate);
        }
        Finished();
    });
    return source.GetTask();
}

void NeuralSpeechEngine::Forget(const std::string& key) {
    {
        std::lock_guard lock(mutex_);
        broken_.erase(key);
    }
    // Queued rather than done here because models_ belongs to the engine's thread. It takes its
    // turn behind earlier jobs, so a line being synthesised keeps its model to the end.
    Post([this, key] { models_.erase(key); });
}

void NeuralSpeechEngine::Finished() {
    std::lock_guard lock(mutex_);
    // The guard keeps the counter from dropping below zero.
    if (pending_ > 0) --pending_;
    if (pending_ == 0) idle_.notify_all();
}

std::size_t NeuralSpeechEngine::Backlog() const {
    std::lock_guard lock(mutex_);
    return pending_;
}

bool NeuralSpeechEngine::WaitUntilIdle(std::chrono::milliseconds timeout) const {
    std::unique_lock lock(mutex_);
    return idle_.wait_for(lock, timeout, [this] { return pending_ == 0; });
}

// Call only from a job on the engine's thread. Failures are cached like successes, with a null
// session and the error text, so a bad model is not built again for each line.
const NeuralSpeechEngine::Model& NeuralSpeechEngine::ModelOf(const std::string& key) {
    auto it = models_.find(key);
    if (it != models_.end()) return it->second;
    Model model;
    auto session = Build(key);
    if (!session) {
        model.error = session.error().text;
    } else if (!(*session)->HasInput("input") || !(*session)->HasInput("input_lengths") || !(*session)->HasInput("scales")) {
        model.error = "the model is not a voice model: it does not take \"input\", \"input_lengths\" and \"scales\"";
    } else {
        model.session = std::move(session).value();
    }
    if (!model.session) {
        // Missing resources may yet appear; a model that does not build stays broken until forgotten.
        std::lock_guard lock(mutex_);
        // LoadVoice reads this table on other threads, hence the lock.
        if (engine::Resources::Exists(key)) broken_[key] = model.error;
    }
    return models_.emplace(key, std::move(model)).first->second;
}

engine::Result<std::unique_ptr<OnnxSession>> NeuralSpeechEngine::Build(const std::string& key) const {
    const auto missing = engine::Fail(engine::ErrorKind::NotFound, "the model resource is missing");
    if (!engine::Resources::Exists(key)) return missing;
    // A downloaded model is read by the runtime from its file, without a second copy in memory;
    // a packed one from its bytes.
    engine::Result<std::unique_ptr<OnnxSession>> session = missing;
    if (const auto file = engine::Resources::FilePath(key)) {
        session = OnnxSession::LoadFile(*file, threads_);
    } else if (const auto bytes = engine::Resources::Load(key)) {
        session = OnnxSession::Load(*bytes, threads_);
    } else {
        return missing;
    }
    // Keeps the kind of the error and only puts a prefix before its text.
    if (!session) return engine::Fail(session.error().kind, "the model is not a voice model: " + session.error().text);
    return session;
}

// Joins clauses until one ends a sentence. Clauses "a" with ',', "b" with '.' and "c" with no mark
// give "a, b." and "c". Pieces with nothing to pronounce are dropped, so the result can be empty.
std::vector<std::string> NeuralSpeechEngine::Sentences(const std::vector<EspeakWorker::Clause>& clauses,
                                                       std::size_t maxPhonemes) {
    std::vector<std::string> sentences;
    std::string current;
    auto close = [&] {
        while (!current.empty() && current.back() == ' ') current.pop_back();
        if (Pronounceable(current)) sentences.push_back(current);
        current.clear();
    };
    for (const auto& clause : clauses) {
        current += WithoutLanguageMarks(clause.phonemes);
        if (clause.terminator) {
            engine::Utf8::Append(current, clause.terminator);
        }
        // The limit counts code points, including spaces and marks, and is tested only after a
        // whole clause. A sentence can therefore run over it, but a clause is never split.
        if (EndsSentence(clause.terminator) || engine::Utf8::Length(current) >= maxPhonemes) {
            close();
        } else if (!current.empty() && current.back() != ' ') {
            current += ' ';
        }
    }
    // Picks up text that ended without a closing mark.
    close();
    return sentences;
}

engine::Result<SpeechResult> NeuralSpeechEngine::Synthesise(const Voice& voice, const std::vector<EspeakWorker::Clause>& clauses) {
    const Model& model = ModelOf(voice.key);
    if (!model.session) return engine::Fail(engine::ErrorKind::Invalid, "\"" + voice.key + "\": " + model.error);
    const NeuralVoiceConfig& config = *voice.config;
    const auto sentences = Sentences(clauses);
    if (sentences.empty())
        return engine::Fail(engine::ErrorKind::Invalid, kNothingToSay);
    // The speaker input is optional in a model, so it is passed only where the model declares it.
    const bool wantsSpeaker = model.session->HasInput("sid");
    // Samples of pause: 0.5 s at 22050 Hz is 11025. A negative setting counts as 0.
    const auto silence = static_cast<std::size_t>(std::max(0.0f, options_.sentenceSilenceSeconds) * config.sampleRate);
    SpeechResult out;
    out.sampleRate = config.sampleRate;
    for (const auto& sentence : sentences) {
        {
            // Checked before each sentence, so shutdown waits for the sentence in hand rather than
            // the rest of the line.
            std::lock_guard lock(queueMutex_);
            if (stopping_) return engine::Fail(engine::ErrorKind::Cancelled, "the speech engine is shutting down");
        }
        std::size_t skipped = 0;
        auto ids = config.Ids(sentence, &skipped);
        // Taken before the ids are moved away below; it serves both as a dimension of the input
        // and as the value of "input_lengths".
        const auto length = static_cast<std::int64_t>(ids.size());
        std::vector<OnnxSession::Input> inputs;
        // Each input is a name, a shape, integer values and float values, with the list that does
        // not apply left empty. The leading 1 in the shape is a batch of one sentence.
        inputs.push_back({"input", {1, length}, std::move(ids), {}});
        inputs.push_back({"input_lengths", {1}, {length}, {}});
        inputs.push_back({"scales", {3}, {}, {config.noiseScale, config.lengthScale, config.noiseW}});
        if (wantsSpeaker) inputs.push_back({"sid", {1}, {voice.speaker}, {}});
        auto audio = model.session->Run(inputs);
        // One failed sentence fails the whole line; audio already made for earlier ones is
        // discarded.
        if (!audio) return engine::Fail(engine::ErrorKind::Invalid, "\"" + voice.key + "\": " + audio.error().text);
        // Each sentence is brought to the same peak, as the voices were made to be played.
        float peak = 0.0f;
        for (float s : *audio) peak = std::max(peak, std::isfinite(s) ? std::fabs(s) : 0.0f);
        // A peak of 0.45 gives a gain of 2, which brings the loudest sample to 0.9. Near-silent
        // audio, at 0.01 or below, keeps its level so that faint noise is not blown up.
        const float gain = peak > 0.01f ? 0.9f / peak : 1.0f;
        // The pause goes only between sentences, so the line neither starts nor ends with added
        // silence.
        if (!out.samples.empty()) out.samples.insert(out.samples.end(), silence, 0.0f);
        // Samples that are not finite were ignored for the peak and become silence here, so one
        // bad value cannot spoil the sentence's level.
        for (float s : *audio) out.samples.push_back(std::isfinite(s) ? std::clamp(s * gain, -1.0f, 1.0f) : 0.0f);
    }
    if (out.samples.empty()) return engine::Fail(engine::ErrorKind::Invalid, "the voice model produced no audio for the text");
    return out;
}

}  // namespace platform::speech
