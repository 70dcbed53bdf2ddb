/*
 * Converts a tiny Llama snapshot written to a temporary folder into a GGUF file, and checks the
 * result by reading it back with ggml. The fixture writes the snapshot, tests damage it, stop the
 * conversion or plant leftover files, and Convert runs the converter on it. Failure cases check
 * the error and that no output remains, since a partial model must not pass for a finished one.
 * The last test covers the helpers that choose files and tokenizer names, which need no snapshot.
 */
#include "platform/llm/GgufConverter.h"

#include <cmath>
#include <fstream>
#include <stop_token>

#include <ggml.h>
#include <gguf.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "tests/platform/llm/TinyLlama.h"
#include "tests/support/TempDir.h"

namespace platform::llm {
namespace {

using testing_support::TinyLlama;

class GgufConverterTest : public ::testing::Test {
protected:
    // Members are initialised before this body runs, so folder already has its path.
    GgufConverterTest() { TinyLlama::Write(folder); }

    engine::Result<void> Convert(WeightType weights = WeightType::Q8_0) {
        ConvertOptions options;
        options.name = "tiny/SmolLM2-test";
        options.weights = weights;
        return GgufConverter::Convert(folder, output, options);
    }

    // The reading stream is a temporary that closes at the end of its statement, before the
    // writing stream opens the same file and empties it.
    void EditJson(const std::string& file, const std::function<void(nlohmann::json&)>& edit) {
        nlohmann::json value;
        std::ifstream(folder / file) >> value;
        edit(value);
        std::ofstream(folder / file) << value.dump();
    }

    // The order of these members matters: folder and output are both built from dir, which must
    // exist first.
    testing_support::TempDir dir;
    std::filesystem::path folder = dir.Path() / "snapshot";
    std::filesystem::path output = dir.Path() / "out" / "model.gguf";
};

TEST_F(GgufConverterTest, WritesLlamaCppsKeysAndTheRotaryLayoutOfQueryAndKey) {
    // F16 keeps each weight as a separate number that can be compared by index, unlike the
    // block-quantised default of Convert.
    ASSERT_TRUE(Convert(WeightType::F16));
    ggml_context* data = nullptr;
    // False asks for the tensor data to be loaded, not just described, and the second value
    // receives a ggml context that holds the tensors.
    gguf_init_params params{false, &data};
    gguf_context* gguf = gguf_init_from_file(output.c_str(), params);
    ASSERT_NE(gguf, nullptr);
    auto str = [&](const char* key) { return std::string(gguf_get_val_str(gguf, gguf_find_key(gguf, key))); };
    auto u32 = [&](const char* key) { return gguf_get_val_u32(gguf, gguf_find_key(gguf, key)); };
    EXPECT_EQ(str("general.architecture"), "llama");
    EXPECT_EQ(str("tokenizer.ggml.model"), "gpt2");
    // The snapshot's name in the options, tiny/SmolLM2-test, is what leads to this value.
    EXPECT_EQ(str("tokenizer.ggml.pre"), "smollm");
    EXPECT_EQ(u32("llama.attention.head_count_kv"), 2u);
    EXPECT_EQ(u32("llama.rope.dimension_count"), 16u);
    EXPECT_EQ(u32("tokenizer.ggml.bos_token_id"), 257u);
    EXPECT_EQ(u32("tokenizer.ggml.eos_token_id"), 258u);
    EXPECT_EQ(gguf_get_arr_n(gguf, gguf_find_key(gguf, "tokenizer.ggml.tokens")), static_cast<size_t>(TinyLlama::kVocab));
    EXPECT_EQ(gguf_find_key(gguf, "output.weight"), -1);  // tied to the embeddings
    EXPECT_GE(gguf_find_tensor(gguf, "blk.1.ffn_down.weight"), 0);
    EXPECT_EQ(gguf_find_tensor(gguf, "output.weight"), -1);

    // Per head, row i*2+j of llama.cpp's layout is row j*half+i of the original.
    struct Check {
        const char* hf;
        const char* gg;
        int heads;
    };
    for (const Check c : {Check{"model.layers.1.self_attn.q_proj.weight", "blk.1.attn_q.weight", TinyLlama::kHeads},
                          Check{"model.layers.1.self_attn.k_proj.weight", "blk.1.attn_k.weight", TinyLlama::kHeadsKv}}) {
        SCOPED_TRACE(c.gg);
        // Each head has 16 rows, matching the rope dimension count above, and half of them is 8.
        const int rows = c.heads * 16, cols = TinyLlama::kEmbedding, half = 8;
        const auto original = TinyLlama::Values(c.hf, static_cast<std::size_t>(rows * cols), 7);
        ggml_tensor* t = ggml_get_tensor(data, c.gg);
        ASSERT_NE(t, nullptr);
        ASSERT_EQ(t->type, GGML_TYPE_F16);
        // In ggml the first dimension is the length of a row, so element k of row r lies at r *
        // cols + k.
        ASSERT_EQ(t->ne[0], cols);
        const auto* values = static_cast<const ggml_fp16_t*>(t->data);
        for (int h = 0; h < c.heads; ++h) {
            for (int i = 0; i < half; ++i) {
                for (int j = 0; j < 2; ++j) {
                    // For head 1, i = 3 and j = 1, the written row is 16 + 6 + 1 = 23 and the
                    // source row is 16 + 8 + 3 = 27. Rows that stood 8 apart in the source become
                    // neighbours.
                    const int to = h * 16 + i * 2 + j, from = h * 16 + j * half + i;
                    // Rows move as a whole, so the first column, the last and one between are
                    // enough to recognise a row.
                    for (int k : {0, 5, cols - 1}) {
                        // The tolerance allows for rounding to 16-bit floats.
                        EXPECT_NEAR(ggml_fp16_to_fp32(values[to * cols + k]), original[static_cast<std::size_t>(from * cols + k)], 2e-3);
                    }
                }
            }
        }
    }
    gguf_free(gguf);
    // The tensor context is separate from the gguf one and has to be freed on its own.
    ggml_free(data);
}

TEST_F(GgufConverterTest, RefusesWhatItCannotConvertAndLeavesNoFile) {
    struct Case {
        const char* name;
        std::function<void()> damage;
        std::string text;
    };
    // The lambdas only run when the loop calls damage(), after the snapshot has been written anew.
    const Case cases[] = {
        {"another architecture", [&] { EditJson("config.json", [](auto& j) { j["architectures"] = {"Qwen2ForCausalLM"}; j["model_type"] = "qwen2"; }); },
         "only Llama-family"},
        {"rope scaling", [&] { EditJson("config.json", [](auto& j) { j["rope_scaling"] = {{"rope_type", "llama3"}}; }); }, "rope_scaling"},
        {"a sentencepiece tokenizer", [&] { EditJson("tokenizer.json", [](auto& j) { j["model"]["type"] = "Unigram"; }); }, "not a BPE"},
        {"a token past the vocabulary", [&] { EditJson("tokenizer.json", [](auto& j) { j["model"]["vocab"]["zz"] = 5000; }); },
         "outside the model's vocabulary"},
        {"a damaged weights file", [&] {
             // A safetensors file starts with an 8-byte header length, so 20 bytes leave that
             // length but cut the header it describes.
             std::filesystem::resize_file(folder / "model.safetensors", 20);
         }, "not a safetensors file"},
        {"cut weights", [&] {
             // The header stays whole here, but the data range it gives for the tensor at the end
             // now runs past the end of the file.
             std::filesystem::resize_file(folder / "model.safetensors", std::filesystem::file_size(folder / "model.safetensors") - 10);
         }, "outside the file"},
        {"no config", [&] { std::filesystem::remove(folder / "config.json"); }, "no config.json"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The snapshot is rebuilt for each case, so damage from one cannot cause the error
        // expected of the next.
        std::filesystem::remove_all(folder);
        TinyLlama::Write(folder);
        c.damage();
        auto result = Convert();
        ASSERT_FALSE(result);
        EXPECT_NE(result.error().text.find(c.text), std::string::npos) << result.error().text;
        EXPECT_FALSE(std::filesystem::exists(output));
    }
}

// Stopped before it starts or between two tensors, a conversion ends as cancelled and leaves
// nothing beside its output: no file, no part of one.
TEST_F(GgufConverterTest, AStoppedConversionLeavesNoFile) {
    for (const std::size_t stopAfter : {std::size_t(0), std::size_t(1), std::size_t(5)}) {
        SCOPED_TRACE(stopAfter);
        std::stop_source stop;
        // For 0 the stop is requested before Convert is called. For 1 and 5 it comes from inside
        // the progress callback, once that many tensors are reported.
        if (stopAfter == 0) stop.request_stop();
        std::size_t seen = 0, total = 0;
        ConvertOptions options;
        options.name = "tiny/SmolLM2-test";
        options.stop = stop.get_token();
        options.progress = [&](std::size_t done, std::size_t of) {
            seen = done;
            total = of;
            if (done == stopAfter) stop.request_stop();
        };
        auto result = GgufConverter::Convert(folder, output, options);
        ASSERT_FALSE(result);
        EXPECT_EQ(result.error().kind, engine::ErrorKind::Cancelled);
        EXPECT_EQ(seen, stopAfter) << "no tensor is written after the stop";
        // With a stop before the start, total may still be 0, so it is compared only when progress
        // was reported. There it shows that tensors were left to write.
        if (stopAfter > 0) {
            EXPECT_GT(total, stopAfter);
        }
        // The parent folder did not exist before the call, so the converter has to remove what it
        // created as well as the file.
        EXPECT_FALSE(std::filesystem::exists(output.parent_path())) << "not even the folder made for it";
    }
    // Not stopped: every tensor is reported and the file is there.
    std::size_t last = 0, total = 0;
    ConvertOptions options;
    options.name = "tiny/SmolLM2-test";
    options.progress = [&](std::size_t done, std::size_t of) { last = done, total = of; };
    ASSERT_TRUE(GgufConverter::Convert(folder, output, options));
    EXPECT_EQ(last, total);
    EXPECT_TRUE(std::filesystem::is_regular_file(output));
}

// A conversion cut by a crash leaves its part file; the next conversion there removes it, but
// not the one a converter still running is writing.
TEST_F(GgufConverterTest, PartFilesOfProgramsNoLongerRunningGo) {
    std::filesystem::create_directories(output.parent_path());
    // A pid no process has: above the kernel's pid_max.
    const auto abandoned = std::filesystem::path(output.string() + ".part-999999999");
    const auto running = std::filesystem::path(output.string() + ".part-1");  // init always runs
    // This has the same dead process id but belongs to another file name, so it must be left
    // alone.
    const auto other = output.parent_path() / "notes.part-999999999";
    for (const auto& file : {abandoned, running, other}) std::ofstream(file) << "half";
    ASSERT_TRUE(Convert());
    EXPECT_FALSE(std::filesystem::exists(abandoned));
    EXPECT_TRUE(std::filesystem::exists(running));
    EXPECT_TRUE(std::filesystem::exists(other));
}

TEST(GgufConverterFiles, SourceFilesAndPreTokenizers) {
    // The two tokenizer files are asked for even though the listing lacks them, while the README
    // and the ONNX model are left out.
    EXPECT_EQ(GgufConverter::SourceFiles({"README.md", "config.json", "model.safetensors", "onnx/model.onnx"}),
              (std::vector<std::string>{"config.json", "tokenizer.json", "tokenizer_config.json", "model.safetensors"}));
    // When the weights are split, the index and each of its shards take the place of the single
    // weights file.
    EXPECT_EQ(GgufConverter::SourceFiles({"model.safetensors.index.json", "model-00001-of-00002.safetensors",
                                          "model-00002-of-00002.safetensors"}),
              (std::vector<std::string>{"config.json", "tokenizer.json", "tokenizer_config.json", "model.safetensors.index.json",
                                        "model-00001-of-00002.safetensors", "model-00002-of-00002.safetensors"}));
    EXPECT_EQ(GgufConverter::PreTokenizerFor("HuggingFaceTB/SmolLM2-360M-Instruct"), "smollm");
    EXPECT_EQ(GgufConverter::PreTokenizerFor("meta-llama/Llama-3.2-1B-Instruct"), "llama-bpe");
    // A name that matches no known family gives an empty string, not a guess.
    EXPECT_EQ(GgufConverter::PreTokenizerFor("someone/unknown"), "");
}

}  // namespace
}  // namespace platform::llm
