#pragma once
// The neural speech engine: Piper-style VITS voice models run by ONNX Runtime. A line goes
// text -> IPA phonemes (espeak-ng, on the process's EspeakWorker, in the voice configuration's
// espeak voice) -> sentences -> phoneme ids (the configuration's phoneme_id_map) -> the model,
// one run per sentence on this engine's own worker thread -> mono float samples at the
// configuration's sample rate (the mixer resamples them). No synthesis runs on the main thread.
//
// A voice model is two resources: `key` holds the .onnx model and `key.config` its .onnx.json
// configuration (NeuralVoiceConfig). LoadVoice reads and checks the small configuration on the
// calling thread; the model itself is read and built on the worker at the first line (or by
// Prepare) and kept, per key, for the engine's life, so a line costs one model build only once.
// A model that cannot be built is remembered as broken: later loads of that key are refused
// with the same reason.
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/speech/EspeakWorker.h"
#include "platform/speech/NeuralVoiceConfig.h"
#include "platform/speech/OnnxSession.h"
#include "platform/speech/SpeechEngine.h"

namespace platform::speech {

class NeuralSpeechEngine : public SpeechEngine {
public:
    struct Options {
        // ONNX Runtime's intra-op threads; 0 picks half the machine's cores, 1 to 4.
        int threads = 0;
        // The speaker a newly loaded voice speaks as (models with one speaker ignore it).
        int speaker = 0;
        // Silence put between two sentences of one line.
        float sentenceSilenceSeconds = 0.2f;
    };

    // The reason a line without anything to pronounce (punctuation alone) is refused.
    static constexpr const char* kNothingToSay =
        "nothing in the text can be pronounced (only punctuation, or characters this voice has no phonemes for)";

    NeuralSpeechEngine();
    explicit NeuralSpeechEngine(Options options);
    // Waits for the line being synthesised; queued lines fail as cancelled.
    ~NeuralSpeechEngine() override;
    NeuralSpeechEngine(const NeuralSpeechEngine&) = delete;
    NeuralSpeechEngine& operator=(const NeuralSpeechEngine&) = delete;

    VoiceHandle LoadVoice(const std::string& key) override;
    engine::Task<SpeechResult> Speak(VoiceHandle voice, const std::string& text) override;
    bool ReleaseVoice(VoiceHandle voice) override;

    // Reads and builds the model of `key` on the worker now. The task completes (main thread)
    // with the model's sample rate, or fails with the reason the voice cannot be used.
    engine::Task<int> Prepare(const std::string& key);
    // Drops what is kept for `key` (its built model or broken mark), for when its resources change.
    void Forget(const std::string& key);

    // Lines asked for and not yet delivered (phonemes or synthesis pending).
    std::size_t Backlog() const;
    // Blocks until Backlog() is 0 or the timeout passes; true when idle.
    bool WaitUntilIdle(std::chrono::milliseconds timeout) const;
    std::thread::id workerThreadId() const { return thread_.get_id(); }
    int threads() const { return threads_; }

    // The model's inputs for the clauses of one line: phoneme text per sentence (punctuation
    // kept, as the models were trained), a sentence ending at . ! ? or once it grows past
    // `maxPhonemes` characters. Sentences with nothing to pronounce are left out.
    static std::vector<std::string> Sentences(const std::vector<EspeakWorker::Clause>& clauses, std::size_t maxPhonemes = 400);

private:
    struct Voice {
        std::string key;
        std::shared_ptr<const NeuralVoiceConfig> config;
        int speaker = 0;
    };
    struct Model {
        std::shared_ptr<OnnxSession> session;
        std::string error;  // set when the model could not be built
    };

    void Run();
    void Post(std::function<void()> job);
    // Worker thread: the built model of `key`, building it at the first use.
    const Model& ModelOf(const std::string& key);
    engine::Result<std::unique_ptr<OnnxSession>> Build(const std::string& key) const;
    engine::Result<SpeechResult> Synthesise(const Voice& voice, const std::vector<EspeakWorker::Clause>& clauses);
    void Finished();

    Options options_;
    int threads_ = 1;
    EspeakWorker& phonemes_;

    mutable std::mutex mutex_;
    std::map<std::uint64_t, Voice> voices_;
    std::map<std::string, std::string> broken_;  // key -> why its model cannot be built
    std::uint64_t nextId_ = 1;
    std::size_t pending_ = 0;
    mutable std::condition_variable idle_;

    std::mutex queueMutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> queue_;
    bool stopping_ = false;
    std::map<std::string, Model> models_;  // worker thread only
    std::thread thread_;
};

}  // namespace platform::speech
