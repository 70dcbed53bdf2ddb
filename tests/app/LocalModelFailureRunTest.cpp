// When the game's own language model cannot be had, a new player who says "Hi" reads why in the
// chat and keeps everything: each case plays the real program through its screens on a fresh data
// folder and an empty, offline hub cache (create a character, guest, the chat), then starts it
// again and finds the character and the line.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include <ggml.h>
#include <gguf.h>

#include "tests/app/GameProcess.h"
#include "tests/support/TempDir.h"

namespace {

using testing_support::Capture;
using testing_support::RunGame;

// The first character, the guest sign-in, "Hi" in the chat; `line` is what the character's side
// of the chat says (a regular expression).
std::string FirstRun(const std::string& line) {
    return R"(tap **/btnCreate
wait 0.6
tap **/inputName
type Mira
tap **/btnCreateCharacter
wait 0.6
tap **/btnGuest
wait 1
expect-active **/gameMenu
tap **/toggleChat
wait 1.2
tap **/inputChat
type Hi
tap **/buttonChat
wait 1
expect-text **/contentMessage/yourMessagePrefab/Bubble/textLegacy ^Hi$
expect-text **/contentMessage/otherMessagePrefab/Bubble/text )" +
           line + R"(
expect-inactive **/waittingOpponent
expect-text **/textStamina ^(<b>)?5(</b>)?$
expect-setting listchat "Mira":\[\{"senderuid":"Player","sendername":"[^"]*","text":"Hi"
quit
)";
}

// The next start: back in the house with Mira, the player's line in her chat, the energy whole.
constexpr const char* kSecondRun = R"(wait 1
expect-active **/gameMenu
expect-setting UserData "name":"Mira"
expect-text **/textStamina ^(<b>)?5(</b>)?$
tap **/toggleChat
wait 1.2
expect-text **/contentMessage/yourMessagePrefab/Bubble/textLegacy ^Hi$
quit
)";

// A GGUF header of a llama model with one F32 matrix of `rows` x 4096, and no tensor data.
void WriteHeader(const std::filesystem::path& path, std::int64_t rows) {
    gguf_context* gguf = gguf_init_empty();
    gguf_set_val_str(gguf, "general.architecture", "llama");
    gguf_set_val_u32(gguf, "llama.block_count", 1);
    gguf_set_val_u32(gguf, "llama.embedding_length", 4096);
    gguf_set_val_u32(gguf, "llama.attention.head_count", 32);
    gguf_set_val_u32(gguf, "llama.context_length", 2048);
    ggml_init_params params{ggml_tensor_overhead() * 2, nullptr, true};
    ggml_context* context = ggml_init(params);
    ggml_tensor* t = ggml_new_tensor_2d(context, GGML_TYPE_F32, 4096, rows);
    ggml_set_name(t, "token_embd.weight");
    gguf_add_tensor(gguf, t);
    gguf_write_to_file(gguf, path.c_str(), true);
    ggml_free(context);
    gguf_free(gguf);
}

struct Case {
    const char* name;
    // Makes the model file in the folder and gives local.model; empty: the hub's test model.
    std::function<std::string(const std::filesystem::path&)> model;
    const char* line;
};

TEST(LocalModelFailureRunTest, ANewPlayerReadsWhyTheModelCannotAnswerAndLosesNothing) {
    const Case cases[] = {
        {"offline, nothing cached", {}, "is not downloaded and the model hub cannot be reached"},
        {"a file that is not a model",
         [](const std::filesystem::path& dir) {
             std::ofstream(dir / "notes.gguf") << "these are my notes, not a model";
             return (dir / "notes.gguf").string();
         },
         "notes\\.gguf is not a GGUF model file"},
        {"a damaged header",
         [](const std::filesystem::path& dir) {
             std::ofstream(dir / "damaged.gguf", std::ios::binary) << "GGUF\x03";
             return (dir / "damaged.gguf").string();
         },
         "damaged\\.gguf is a damaged or cut GGUF file"},
        {"a truncated model",
         [](const std::filesystem::path& dir) {
             WriteHeader(dir / "cut.gguf", 1024);  // 16 MiB of weights the file does not hold
             return (dir / "cut.gguf").string();
         },
         "cut\\.gguf is cut short"},
        {"a model too large for memory",
         [](const std::filesystem::path& dir) {
             // A terabyte of weights, as a sparse file: whole, but more than any test machine has.
             WriteHeader(dir / "huge.gguf", std::int64_t(1) << 26);
             std::filesystem::resize_file(dir / "huge.gguf", std::filesystem::file_size(dir / "huge.gguf") + (std::uint64_t(1) << 40));
             return (dir / "huge.gguf").string();
         },
         "huge\\.gguf is too large for this machine's memory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing_support::TempDir dir;
        const std::string model = c.model ? c.model(dir.Path()) : std::string("HuggingFaceTB/SmolLM2-135M-Instruct");
        const auto hub = dir.Path() / "hf";
        std::filesystem::create_directories(hub / "hub");
        // No completion service; an offline hub with an empty cache; the packed voice, so the
        // runs need nothing from the hub.
        const std::string environment = "COMPANION_OPENAI_API_KEY= COMPANION_OPENAI_ENDPOINT= COMPANION_LOCAL_MODEL=" + model +
                                        " HF_HUB_OFFLINE=1 HF_HOME=" + hub.string() + " HF_HUB_CACHE=" + (hub / "hub").string();
        const auto config = dir.Path() / "config.json";
        std::ofstream(config) << R"({"voice": {"model": "voices/en-female-1"}})";
        const std::string data = (dir.Path() / "data").string();
        std::ofstream(dir.Path() / "first.script") << FirstRun(std::string(".*") + c.line);
        std::ofstream(dir.Path() / "second.script") << kSecondRun;
        for (const char* script : {"first.script", "second.script"}) {
            const auto run = RunGame("--headless --fast --seconds 120 --data-dir " + data + " --config " + config.string() +
                                         " --script " + (dir.Path() / script).string(),
                                     Capture::OutputAndErrors, environment);
            ASSERT_EQ(run.status, 0) << script << ":\n" << run.output;
        }
        // Nothing was downloaded or made in the cache on the way.
        std::error_code ec;
        EXPECT_TRUE(std::filesystem::is_empty(hub / "hub", ec));
    }
}

}  // namespace
