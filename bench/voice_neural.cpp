// The neural voice's speed and memory: one 20-word sentence spoken by NeuralSpeechEngine exactly
// as the game asks for it (phonemes on the espeak worker, the model on the voice's worker, the
// clip handed to the main thread), against the reference: a thirty-line program that calls ONNX
// Runtime's C API directly with the same model, the same phoneme ids and the same thread count.
// Counters: "rtf" is seconds of audio per second of wall time; "first_sample_ms" the time from
// asking to having the first sample (a one-sentence line arrives whole); "rss_mb" the process's
// resident memory with the voice loaded, "voice_mb" what loading the voice added.
// The model is the game's default voice from the hub cache (companion-house model fetch).
#include <benchmark/benchmark.h>

#include <onnxruntime_c_api.h>

#include <chrono>
#include <fstream>
#include <future>
#include <thread>
#include <unistd.h>

#include "engine/core/Application.h"
#include "engine/resources/Resources.h"
#include "engine/services/EngineServices.h"
#include "platform/speech/EspeakWorker.h"
#include "platform/speech/NeuralSpeechEngine.h"
#include "platform/speech/NeuralVoiceConfig.h"
#include "src/voice/VoiceSettings.h"
#include "tests/support/VoiceModels.h"

namespace {

using platform::speech::NeuralSpeechEngine;

const char* kTwentyWords =
    "Good morning, I watered the plants in the kitchen and I would like to hear about your day at work.";
constexpr int kThreads = 2;

double ResidentMegabytes() {
    long pages = 0, resident = 0;
    std::ifstream("/proc/self/statm") >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

struct Voice {
    std::filesystem::path model, config;
    bool found = false;
};

Voice DefaultVoice() {
    const std::string file = Scripts::Voice::VoiceSettings::kDefaultFile;
    auto model = testing_support::CachedHubFile(Scripts::Voice::VoiceSettings::kDefaultModel, file);
    auto config = testing_support::CachedHubFile(Scripts::Voice::VoiceSettings::kDefaultModel, file + ".json");
    if (!model || !config) return {};
    return {*model, *config, true};
}

// The ids the game feeds the model for the sentence (the reference skips the phonemes).
std::vector<std::int64_t> SentenceIds(const platform::speech::NeuralVoiceConfig& config) {
    std::promise<engine::Result<std::vector<platform::speech::EspeakWorker::Clause>>> done;
    platform::speech::EspeakWorker::Shared().SubmitPhonemes(config.espeakVoice, kTwentyWords,
                                                            [&](auto clauses) { done.set_value(std::move(clauses)); });
    auto clauses = done.get_future().get();
    const auto sentences = NeuralSpeechEngine::Sentences(clauses.value());
    return config.Ids(sentences.front());
}

void BM_NeuralVoiceTwentyWords(benchmark::State& state) {
    const Voice voice = DefaultVoice();
    if (!voice.found) return state.SkipWithError("the default voice is not in the hub cache (companion-house model fetch)");
    engine::Application app;
    engine::AddEngineServices(app);
    const double before = ResidentMegabytes();
    NeuralSpeechEngine speech(NeuralSpeechEngine::Options{kThreads, 0, 0.2f});
    engine::Resources::RegisterFile("voices/neural", voice.model);
    engine::Resources::RegisterFile("voices/neural.config", voice.config);
    auto wait = [&app](auto task) {
        bool done = false;
        bool ok = false;
        double seconds = 0;
        task.Then([&](const auto& r) {
            done = true;
            ok = r.ok();
            if constexpr (std::is_same_v<std::decay_t<decltype(*r)>, platform::speech::SpeechResult>)
                if (ok) seconds = r->Seconds();
        });
        // The main thread looks for the clip every 50 microseconds, as a frame loop would at a
        // far higher rate than 60 Hz, without taking a core from the runtime's threads.
        while (!done) {
            app.Step(0.0f);
            if (!done) std::this_thread::sleep_for(std::chrono::microseconds(50));
        }
        return std::pair{ok, seconds};
    };
    if (!wait(speech.Prepare("voices/neural")).first) return state.SkipWithError("the voice did not build");
    double audio = 0, firstSample = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const auto handle = speech.LoadVoice("voices/neural");
        const auto [ok, seconds] = wait(speech.Speak(handle, kTwentyWords));
        firstSample += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        speech.ReleaseVoice(handle);
        if (!ok) return state.SkipWithError("synthesis failed");
        audio += seconds;
    }
    const auto n = static_cast<double>(state.iterations());
    state.counters["rtf"] = benchmark::Counter(audio, benchmark::Counter::kIsRate);
    state.counters["first_sample_ms"] = firstSample / n;
    state.counters["audio_s"] = audio / n;
    state.counters["rss_mb"] = ResidentMegabytes();
    state.counters["voice_mb"] = ResidentMegabytes() - before;
    engine::Resources::Clear();
}

// The reference: ONNX Runtime called directly, nothing else.
void BM_OnnxRuntimeDirectTwentyWords(benchmark::State& state) {
    const Voice voice = DefaultVoice();
    if (!voice.found) return state.SkipWithError("the default voice is not in the hub cache (companion-house model fetch)");
    std::ifstream in(voice.config);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto config = platform::speech::NeuralVoiceConfig::Parse(text).value();
    std::vector<std::int64_t> ids = SentenceIds(config);
    const double before = ResidentMegabytes();
    const OrtApi* ort = OrtGetApiBase()->GetApi(ORT_API_VERSION);
    bool failed = false;
    auto check = [&](OrtStatus* status) {
        if (status) ort->ReleaseStatus(status), failed = true;
    };
    OrtEnv* env = nullptr;
    OrtSessionOptions* options = nullptr;
    OrtSession* session = nullptr;
    OrtMemoryInfo* memory = nullptr;
    check(ort->CreateEnv(ORT_LOGGING_LEVEL_ERROR, "bench", &env));
    check(ort->CreateSessionOptions(&options));
    check(ort->SetIntraOpNumThreads(options, kThreads));
    check(ort->SetInterOpNumThreads(options, 1));
    check(ort->SetSessionGraphOptimizationLevel(options, ORT_ENABLE_ALL));
    check(ort->AddSessionConfigEntry(options, "session.intra_op.allow_spinning", "0"));
    check(ort->CreateSession(env, voice.model.c_str(), options, &session));
    if (failed) return state.SkipWithError("the runtime did not start or the model did not load");
    check(ort->CreateCpuMemoryInfo(OrtArenaAllocator, OrtMemTypeDefault, &memory));
    std::int64_t length = static_cast<std::int64_t>(ids.size());
    float scales[3] = {config.noiseScale, config.lengthScale, config.noiseW};
    const std::int64_t idsShape[2] = {1, length}, lengthShape[1] = {1}, scalesShape[1] = {3};
    const char* inputNames[3] = {"input", "input_lengths", "scales"};
    const char* outputNames[1] = {"output"};
    double audio = 0, firstSample = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        OrtValue* inputs[3] = {nullptr, nullptr, nullptr};
        OrtValue* output = nullptr;
        check(ort->CreateTensorWithDataAsOrtValue(memory, ids.data(), ids.size() * 8, idsShape, 2, ONNX_TENSOR_ELEMENT_DATA_TYPE_INT64, &inputs[0]));
        check(ort->CreateTensorWithDataAsOrtValue(memory, &length, 8, lengthShape, 1, ONNX_TENSOR_ELEMENT_DATA_TYPE_INT64, &inputs[1]));
        check(ort->CreateTensorWithDataAsOrtValue(memory, scales, 12, scalesShape, 1, ONNX_TENSOR_ELEMENT_DATA_TYPE_FLOAT, &inputs[2]));
        check(ort->Run(session, nullptr, inputNames, inputs, 3, outputNames, 1, &output));
        if (failed) return state.SkipWithError("the run failed");
        OrtTensorTypeAndShapeInfo* info = nullptr;
        std::size_t samples = 0;
        check(ort->GetTensorTypeAndShape(output, &info));
        check(ort->GetTensorShapeElementCount(info, &samples));
        firstSample += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        audio += static_cast<double>(samples) / config.sampleRate;
        ort->ReleaseTensorTypeAndShapeInfo(info);
        ort->ReleaseValue(output);
        for (OrtValue* v : inputs) ort->ReleaseValue(v);
    }
    const auto n = static_cast<double>(state.iterations());
    state.counters["rtf"] = benchmark::Counter(audio, benchmark::Counter::kIsRate);
    state.counters["first_sample_ms"] = firstSample / n;
    state.counters["audio_s"] = audio / n;
    state.counters["rss_mb"] = ResidentMegabytes();
    state.counters["voice_mb"] = ResidentMegabytes() - before;
    ort->ReleaseMemoryInfo(memory);
    ort->ReleaseSession(session);
    ort->ReleaseSessionOptions(options);
}

}  // namespace

// The reference first, so the game's engine is measured with the runtime already warm in both.
BENCHMARK(BM_OnnxRuntimeDirectTwentyWords)->UseRealTime()->Unit(benchmark::kMillisecond)->MinTime(5.0);
BENCHMARK(BM_NeuralVoiceTwentyWords)->UseRealTime()->Unit(benchmark::kMillisecond)->MinTime(5.0);

BENCHMARK_MAIN();
