/*
 * Checks what is found out about a GGUF file before and while it is loaded. One test makes files
 * that are broken at successive depths, from no file at all to a well-formed one that llama.cpp
 * refuses, and expects a distinct kind and text from LanguageModel::Load. The other inspects a
 * converted tiny model and checks its header figures and the memory reckoned from them.
 */
#include "platform/llm/ModelFile.h"

#include <filesystem>
#include <fstream>

#include <ggml.h>
#include <gguf.h>
#include <gtest/gtest.h>

#include "platform/llm/GgufConverter.h"
#include "platform/llm/LanguageModel.h"
#include "tests/platform/llm/TinyLlama.h"
#include "tests/support/TempDir.h"

namespace platform::llm {
namespace {

using engine::ErrorKind;

// A GGUF of one tensor and the given architecture (none when empty), written with ggml's writer.
void WriteGguf(const std::filesystem::path& path, const std::string& architecture) {
    gguf_context* gguf = gguf_init_empty();
    if (!architecture.empty()) gguf_set_val_str(gguf, "general.architecture", architecture.c_str());
    // The last field, no_alloc, is false, so the tensor's data lives in this context as well. Its
    // 256 floats take 1024 bytes, which fit in the 4096 added to the overhead.
    ggml_init_params params{ggml_tensor_overhead() * 2 + 4096, nullptr, false};
    ggml_context* context = ggml_init(params);
    ggml_tensor* t = ggml_new_tensor_1d(context, GGML_TYPE_F32, 256);
    ggml_set_name(t, "token_embd.weight");
    gguf_add_tensor(gguf, t);
    // False writes the tensor data too and not just the header. The data is read from the ggml
    // context, so that is freed only afterwards.
    gguf_write_to_file(gguf, path.c_str(), false);
    ggml_free(context);
    gguf_free(gguf);
}

class ModelFileTest : public ::testing::Test {
protected:
    std::filesystem::path Converted() {
        const auto folder = dir.Path() / "tiny";
        testing_support::TinyLlama::Write(folder);
        const auto out = dir.Path() / "tiny.gguf";
        ConvertOptions options;
        options.preTokenizer = "smollm";
        EXPECT_TRUE(GgufConverter::Convert(folder, out, options));
        return out;
    }
    testing_support::TempDir dir;
};

TEST_F(ModelFileTest, BadFilesFailWithOneClearReasonEach) {
    const auto missing = dir.Path() / "missing.gguf";
    const auto text = dir.Path() / "notes.gguf";
    std::ofstream(text) << "this is not a model";
    const auto headerOnly = dir.Path() / "header.gguf";
    // Five bytes: the right magic and the first byte of the version. The file passes as GGUF at
    // first sight and then ends inside its header.
    std::ofstream(headerOnly, std::ios::binary) << "GGUF\x03";
    const auto noArchitecture = dir.Path() / "noarch.gguf";
    WriteGguf(noArchitecture, "");
    const auto cut = dir.Path() / "cut.gguf";
    std::filesystem::copy_file(Converted(), cut);
    // The weights come last and are much longer than 1000 bytes, so the header stays whole and
    // only the tensor data is short.
    std::filesystem::resize_file(cut, std::filesystem::file_size(cut) - 1000);
    const auto unknownModel = dir.Path() / "unknown.gguf";
    // The architecture is a known one, but the layer counts, the tokenizer and nearly all the
    // tensors are absent, so the refusal comes from llama.cpp itself.
    WriteGguf(unknownModel, "llama");

    struct Case {
        std::filesystem::path path;
        ErrorKind kind;
        std::string text;
    };
    // A folder is treated like a missing file, as the second case shows.
    const Case cases[] = {
        {missing, ErrorKind::NotFound, "no model file"},
        {dir.Path(), ErrorKind::NotFound, "no model file"},
        {text, ErrorKind::Invalid, "is not a GGUF model file"},
        {headerOnly, ErrorKind::Invalid, "damaged or cut"},
        {noArchitecture, ErrorKind::Invalid, "holds no language model"},
        {cut, ErrorKind::Invalid, "is cut short"},
        {unknownModel, ErrorKind::Invalid, "llama.cpp cannot load unknown.gguf"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.filename().string());
        auto loaded = LanguageModel::Load(c.path, LoadOptions{1, 256});
        ASSERT_FALSE(loaded);
        EXPECT_EQ(loaded.error().kind, c.kind);
        EXPECT_NE(loaded.error().text.find(c.text), std::string::npos) << loaded.error().text;
    }
}

TEST_F(ModelFileTest, HeaderFiguresAndTheMemoryCheck) {
    auto file = ModelFile::Inspect(Converted());
    ASSERT_TRUE(file) << file.error().text;
    EXPECT_EQ(file->architecture, "llama");
    EXPECT_EQ(file->layers, 2u);
    EXPECT_EQ(file->headCountKv, 2u);
    // The width of one head: 64 embedding values over 4 heads.
    EXPECT_EQ(file->keyLength, 16u);
    EXPECT_EQ(file->trainContext, 512u);
    // K and V, 16 bits each, for every layer, KV head and position.
    EXPECT_EQ(file->ContextCacheBytes(100), 2ull * 2 * 2 * 16 * 2 * 100);
    // The need is more than the weights and the cache together, so some working memory is counted
    // as well.
    EXPECT_GT(file->MemoryNeeded(100), file->tensorBytes + file->ContextCacheBytes(100));
    EXPECT_TRUE(file->CheckFits(100, file->MemoryNeeded(100)));
    // The limit is inclusive: exactly the needed amount fits, and one byte less does not.
    auto tooLarge = file->CheckFits(100, file->MemoryNeeded(100) - 1);
    ASSERT_FALSE(tooLarge);
    EXPECT_EQ(tooLarge.error().kind, ErrorKind::Unavailable);
    EXPECT_NE(tooLarge.error().text.find("too large for this machine's memory"), std::string::npos);
    EXPECT_GT(AvailableMemory(), 0u);
}

}  // namespace
}  // namespace platform::llm
