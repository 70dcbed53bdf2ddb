// What web requests cost the game's main thread: 100 completion requests in flight at once
// against a loopback completion server (cpp-httplib, its own threads).
//
// BM_FrameIdle: one application step of a scene with the completion client and a character, no
// request pending: the reference for the two below.
// BM_FramePending100: the same step while 100 ChatAsync routines wait on answers that the server
// holds back. The transfers live on the network thread; the frame only asks each routine's
// request whether it is done, so this should stay close to the idle frame.
// BM_Reply100: rounds of 100 ChatAsync calls answered at once. Only the main thread's CPU time is
// counted (thread CPU clock): making and starting the requests, and the steps that hand the
// answers over and run the routines to their callbacks (parse, cut, log). "main_us_per_reply" is
// that time per reply with the idle frames' share taken out; "frames" is how many steps a round
// took, "start_us" the cost of one ChatAsync + StartCoroutine.
#include <benchmark/benchmark.h>

#include <time.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "engine/core/Application.h"
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Lifecycle.h"
#include "engine/core/Log.h"
#include "engine/net/WebRequest.h"
#include "engine/services/EngineServices.h"
#include "src/conversation/OpenAI.h"
#include "tests/support/LoopbackHttpServer.h"

namespace {

constexpr int kInFlight = 100;
constexpr float kFrame = 1.0f / 60;

double ThreadCpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

class Character : public engine::Cloneable<Character> {};

const std::string kAnswer =
    R"({"id":"cmpl-1","object":"text_completion","created":1700000000,"model":"babbage","choices":[{"text":"\nAI: I watered the plants in the kitchen today, and I would love to hear about your day.","index":0,"logprobs":null,"finish_reason":"stop"}],"usage":{"prompt_tokens":60,"completion_tokens":20,"total_tokens":80}})";

struct ChatScene {
    ChatScene()
        : server([](const auto&, httplib::Response& res) { res.set_content(kAnswer, "application/json"); }, kInFlight + 8) {
        engine::Logger::SetStderr(false);
        engine::BuildScope scope;
        client = engine::GameObject::Create("OpenAI")->AddComponent<Scripts::NPC::OpenAI>();
        client->apiKey = "bench-key-0123";
        client->endpoint = server.Url("/");
        client->imageEndpoint = server.Url("/");
        character = engine::GameObject::Create("Mia")->AddComponent<Character>();
        history = {{"Human", "Hi"}, {"AI", "Hello! How was your day?"}, {"Human", "Good. What did you do?"}};
    }
    ~ChatScene() { engine::Logger::SetStderr(true); }

    void StartRequests(int count) {
        for (int i = 0; i < count; ++i)
            character->StartCoroutine(client->ChatAsync("Her name is Nova. She keeps the house tidy.", history,
                                                        [this](std::string) { ++replies; }));
    }

    engine::Application app;
    const bool withServices = (engine::AddEngineServices(app), true);
    testing_support::LoopbackHttpServer server;
    Scripts::NPC::OpenAI* client = nullptr;
    Character* character = nullptr;
    std::vector<Scripts::NPC::Chat> history;
    int replies = 0;
};

// Main-thread CPU seconds of one idle step, averaged.
double IdleStepCpu(ChatScene& scene, int frames = 300) {
    const double t0 = ThreadCpuSeconds();
    for (int i = 0; i < frames; ++i) scene.app.Step(kFrame);
    return (ThreadCpuSeconds() - t0) / frames;
}

void BM_FrameIdle(benchmark::State& state) {
    ChatScene scene;
    for (auto _ : state) scene.app.Step(kFrame);
}
BENCHMARK(BM_FrameIdle);

void BM_FramePending100(benchmark::State& state) {
    ChatScene scene;
    scene.server.Hold();
    scene.StartRequests(kInFlight);
    scene.server.WaitForWaiting(kInFlight);
    for (auto _ : state) scene.app.Step(kFrame);
    state.counters["pending"] = engine::WebRequest::ActiveCount();
    scene.server.Release();
}
BENCHMARK(BM_FramePending100);

void BM_Reply100(benchmark::State& state) {
    ChatScene scene;
    const double idle = IdleStepCpu(scene);
    double startCpu = 0;
    double stepCpu = 0;
    long frames = 0;
    long rounds = 0;
    for (auto _ : state) {
        scene.replies = 0;
        double t0 = ThreadCpuSeconds();
        scene.StartRequests(kInFlight);
        const double started = ThreadCpuSeconds() - t0;
        startCpu += started;
        double steps = 0;
        while (scene.replies < kInFlight) {
            // Step only when the network thread has handed something over, as a paced frame loop
            // would find it; the wait itself is not main-thread work.
            while (scene.app.mainQueue().Pending() == 0) std::this_thread::sleep_for(std::chrono::microseconds(50));
            t0 = ThreadCpuSeconds();
            scene.app.Step(kFrame);
            steps += ThreadCpuSeconds() - t0;
            ++frames;
        }
        stepCpu += steps;
        ++rounds;
        state.SetIterationTime(started + steps);
    }
    const double replies = static_cast<double>(rounds) * kInFlight;
    state.counters["main_us_per_reply"] = (startCpu + stepCpu - static_cast<double>(frames) * idle) / replies * 1e6;
    state.counters["start_us"] = startCpu / replies * 1e6;
    state.counters["frames"] = static_cast<double>(frames) / static_cast<double>(rounds);
    state.counters["idle_frame_us"] = idle * 1e6;
}
BENCHMARK(BM_Reply100)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
