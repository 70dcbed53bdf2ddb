// Speech synthesis speed: seconds of audio produced per second of wall time for one 20-word
// sentence, through the espeak-ng worker thread exactly as the game uses it (queue, synthesis,
// conversion to float, resampling when the voice asks for another rate). Above 1 the voice is
// ready before it could have been spoken; the "rtf" counter is that factor.
#include <benchmark/benchmark.h>

#include <future>

#include "platform/speech/EspeakWorker.h"
#include "platform/speech/VoiceConfig.h"

namespace {

const char* kTwentyWords =
    "Good morning, I watered the plants in the kitchen and I would like to hear about your day at work.";

void SpeakSentence(benchmark::State& state, int sampleRate) {
    auto& worker = platform::speech::EspeakWorker::Shared();
    if (!worker.WaitUntilStarted()) {
        state.SkipWithError("espeak-ng did not start");
        return;
    }
    platform::speech::VoiceConfig config;
    config.voice = "en-us";
    config.variant = "f3";
    config.rate = 165;
    config.sampleRate = sampleRate;
    double audioSeconds = 0;
    for (auto _ : state) {
        std::promise<engine::Result<platform::speech::SpeechResult>> done;
        auto future = done.get_future();
        worker.Submit(config, kTwentyWords, [&done](auto result) { done.set_value(std::move(result)); });
        auto result = future.get();
        if (!result.ok()) {
            state.SkipWithError(result.error().text.c_str());
            return;
        }
        audioSeconds += result->Seconds();
        benchmark::DoNotOptimize(result->samples.data());
    }
    state.counters["rtf"] = benchmark::Counter(audioSeconds, benchmark::Counter::kIsRate);
    state.counters["audio_s"] = audioSeconds / static_cast<double>(state.iterations());
}

void BM_SpeakTwentyWords(benchmark::State& state) { SpeakSentence(state, 0); }
void BM_SpeakTwentyWordsAt48k(benchmark::State& state) { SpeakSentence(state, 48000); }

}  // namespace

BENCHMARK(BM_SpeakTwentyWords)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SpeakTwentyWordsAt48k)->UseRealTime()->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
