/*
 * Tests the conversion of a Whisper model folder into the single file whisper.cpp loads, and some
 * helpers of WhisperModel. TinyWhisper writes the input, WhisperConverter converts it, and Read()
 * parses the result independently of whisper.cpp so that header, filters, tokens and tensors can
 * be compared one by one; the file is then also loaded and run. Further tests damage the input in
 * one way at a time, check the mel filters against hand-worked numbers, and cover the cleaning of
 * transcripts and the choice of language from the environment.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <map>
#include <random>
#include <set>

#include "platform/stt/WhisperConverter.h"
#include "platform/stt/WhisperModel.h"
#include "tests/platform/stt/TinyWhisper.h"
#include "tests/support/TempDir.h"

namespace platform::stt {
namespace {

using testing_support::TinyWhisper;

// What a converted file holds, read back as whisper.cpp reads it.
struct ModelFile {
    std::vector<std::int32_t> hparams;  // magic first
    std::int32_t melBins = 0, melWidth = 0;
    std::vector<float> filters;
    std::vector<std::string> tokens;
    struct Tensor {
        // Dimensions in file order, the fastest-varying first, which is the reverse of the shapes
        // in TinyWhisper::Tensors().
        std::vector<std::int32_t> ne;
        // 0 for 4-byte values, 1 for 2-byte ones; -1 until it has been read.
        std::int32_t type = -1;
    };
    std::map<std::string, Tensor> tensors;
};

// Reads strictly front to back, since the file has no index: each count or length tells how far
// the next part reaches. Tensor values are skipped; only names, shapes and types are kept.
ModelFile Read(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    auto i32 = [&] {
        std::int32_t v = 0;
        in.read(reinterpret_cast<char*>(&v), sizeof v);
        return v;
    };
    ModelFile m;
    // The magic and eleven parameters, in the order the first test lists them.
    for (int i = 0; i < 12; ++i) m.hparams.push_back(i32());
    m.melBins = i32();
    m.melWidth = i32();
    // One row of weights per mel bin, 80 * 201 = 16080 floats for the tiny model.
    m.filters.resize(static_cast<std::size_t>(m.melBins * m.melWidth));
    in.read(reinterpret_cast<char*>(m.filters.data()), static_cast<std::streamsize>(m.filters.size() * sizeof(float)));
    const auto count = i32();
    for (int i = 0; i < count; ++i) {
        std::string token(static_cast<std::size_t>(i32()), '\0');
        in.read(token.data(), static_cast<std::streamsize>(token.size()));
        m.tokens.push_back(token);
    }
    for (;;) {
        // Each declarator is complete before the next begins, so the three reads happen in file
        // order. There is no tensor count: at the end of the file these reads fail, which turns
        // the stream false and ends the loop.
        const auto dims = i32(), length = i32(), type = i32();
        if (!in) break;
        ModelFile::Tensor t;
        t.type = type;
        std::int64_t elements = 1;
        for (int d = 0; d < dims; ++d) {
            t.ne.push_back(i32());
            elements *= t.ne.back();
        }
        std::string name(static_cast<std::size_t>(length), '\0');
        in.read(name.data(), length);
        // Steps over the values to the next tensor's header; a wrong size here would make
        // everything after it unreadable.
        in.seekg(elements * (type == 0 ? 4 : 2), std::ios::cur);
        m.tensors[name] = t;
    }
    return m;
}

TEST(WhisperConverterTest, WritesTheModelWhisperCppLoadsAndRuns) {
    // Both weight types must lead to the same file layout, so all expectations below are shared.
    for (const std::string dtype : {"F32", "F16"}) {
        SCOPED_TRACE(dtype);
        testing_support::TempDir dir;
        TinyWhisper::Write(dir.Path() / "hub", dtype);
        const auto out = dir.Path() / "converted" / "ggml-model-f16.bin";
        auto done = WhisperConverter::Convert(dir.Path() / "hub", out);
        // The text after << is evaluated only when the check fails, so error() is not asked of a
        // success.
        ASSERT_TRUE(done) << done.error().text;
        ASSERT_TRUE(std::filesystem::is_regular_file(out));
        // The name carries this process's id; no such partial file may remain beside the finished
        // one.
        EXPECT_FALSE(std::filesystem::exists(out.string() + ".part-" + std::to_string(::getpid())));

        const ModelFile m = Read(out);
        const std::int32_t w = TinyWhisper::kWidth;
        // Width, heads and layers come twice, after the audio context for the encoder and after
        // the text context for the decoder.
        EXPECT_EQ(m.hparams, (std::vector<std::int32_t>{0x67676d6c, TinyWhisper::kVocab, TinyWhisper::kAudioContext, w, 2, 1,
                                                        TinyWhisper::kTextContext, w, 2, 1, TinyWhisper::kMels, 1}));
        EXPECT_EQ(m.melBins, 80);
        // A 400-point transform of real samples has 400 / 2 + 1 = 201 distinct frequency bins.
        EXPECT_EQ(m.melWidth, 201);
        EXPECT_EQ(m.filters, WhisperConverter::MelFilters(80, 400, 16000));
        // Every id up to the last, in id order, as bytes: "Ġhello" is " hello".
        ASSERT_EQ(m.tokens.size(), 50257u);
        EXPECT_EQ(m.tokens[0], "!");
        EXPECT_EQ(m.tokens[1], " hello");
        EXPECT_EQ(m.tokens[50256], "<|endoftext|>");

        // One tensor in the file per tensor of the model but the repeated output projection.
        EXPECT_EQ(m.tensors.size(), TinyWhisper::Tensors().size() - 1);
        struct Expected {
            std::string name;
            std::vector<std::int32_t> ne;
            std::int32_t type;
        };
        // Shapes are reversed: conv1.weight goes from {16, 80, 3} to {3, 80, 16}. The convolution
        // bias gains a leading 1, while other biases keep one dimension. Weight matrices are
        // stored as type 1; biases, layer norms and the positional embedding stay type 0.
        const Expected expected[] = {
            {"encoder.conv1.weight", {3, 80, w}, 1},
            {"encoder.conv1.bias", {1, w}, 0},
            {"encoder.positional_embedding", {w, 1500}, 0},
            {"decoder.token_embedding.weight", {w, TinyWhisper::kVocab}, 1},
            {"encoder.ln_post.weight", {w}, 0},
            {"decoder.ln.bias", {w}, 0},
            {"encoder.blocks.0.attn.key.weight", {w, w}, 1},
            {"decoder.blocks.0.cross_attn.key.weight", {w, w}, 1},
            {"decoder.blocks.0.cross_attn_ln.weight", {w}, 0},
            {"decoder.blocks.0.mlp.0.weight", {w, TinyWhisper::kFeedForward}, 1},
            {"encoder.blocks.0.mlp_ln.bias", {w}, 0},
            {"decoder.blocks.0.attn.out.bias", {w}, 0},
        };
        for (const auto& e : expected) {
            auto it = m.tensors.find(e.name);
            // Must be an ASSERT, as the lines below dereference the iterator.
            ASSERT_NE(it, m.tensors.end()) << e.name;
            EXPECT_EQ(it->second.ne, e.ne) << e.name;
            EXPECT_EQ(it->second.type, e.type) << e.name;
        }

        auto model = WhisperModel::Load(out, 1);
        ASSERT_TRUE(model) << model.error().text;
        EXPECT_FALSE((*model)->multilingual());
        std::vector<float> noise(16000);
        std::mt19937 random(3);
        std::uniform_real_distribution<float> sample(-0.3f, 0.3f);
        for (auto& s : noise) s = sample(random);
        auto heard = (*model)->Transcribe(noise, "en");
        // With random weights the words mean nothing, so only success is checked, not the text.
        EXPECT_TRUE(heard) << heard.error().text;
    }
}

TEST(WhisperConverterTest, RefusesWhatIsNotAWholeWhisperModel) {
    struct Case {
        std::string what;
        // Applied to a folder that already holds a whole model, so each case has just one thing
        // wrong.
        std::function<void(const std::filesystem::path&)> damage;
        std::string message;
    };
    const Case cases[] = {
        {"another model", [](const auto& d) { std::ofstream(d / "config.json") << R"({"model_type": "llama"})"; }, "is not a Whisper model"},
        {"no vocabulary", [](const auto& d) { std::filesystem::remove(d / "vocab.json"); }, "cannot read"},
        {"a vocabulary id past the end", [](const auto& d) { std::ofstream(d / "vocab.json") << R"({"a": 0, "b": 99999})"; }, "outside the vocabulary"},
        {"no layer count", [](const auto& d) {
             // Opening the stream empties the old file, leaving a config with the right type,
             // vocabulary size and width but without the other keys.
             std::ofstream(d / "config.json") << R"({"model_type": "whisper", "vocab_size": 51864, "d_model": 16})";
         }, "config.json has no valid"},
        {"cut weights", [](const auto& d) { std::filesystem::resize_file(d / "model.safetensors", 4000); }, "model.safetensors"},
        {"no weights", [](const auto& d) { std::filesystem::remove(d / "model.safetensors"); }, "model.safetensors"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new folder per case keeps one case's damage out of the next.
        testing_support::TempDir dir;
        TinyWhisper::Write(dir.Path());
        c.damage(dir.Path());
        const auto out = dir.Path() / "out" / "model.bin";
        auto done = WhisperConverter::Convert(dir.Path(), out);
        ASSERT_FALSE(done);
        EXPECT_NE(done.error().text.find(c.message), std::string::npos) << done.error().text;
        // A refused conversion must not leave anything under the output name that could be taken
        // for a model.
        EXPECT_FALSE(std::filesystem::exists(out));
    }
}

TEST(WhisperConverterTest, MelFiltersAreSlaneysAreaNormalisedTriangles) {
    const auto f = WhisperConverter::MelFilters(80, 400, 16000);
    ASSERT_EQ(f.size(), 80u * 201u);
    // The edges of the first filter: 0, 37.24 and 74.48 Hz (45.245 mels up to 8 kHz in 81
    // steps of 0.5586, 200/3 Hz each below 1 kHz). Bin 1 is 40 Hz, on the falling side:
    // (74.48 - 40) / 37.24 = 0.926, times the area factor 2 / 74.48.
    EXPECT_NEAR(f[0], 0.0f, 1e-7);
    EXPECT_NEAR(f[1], 0.02486, 2e-5);
    // Bin 2 is 80 Hz, already past the filter's upper edge at 74.48 Hz.
    EXPECT_NEAR(f[2], 0.0f, 1e-7);
    for (float v : f) EXPECT_GE(v, 0.0f);
    // Each filter peaks once; below 1 kHz the peaks are evenly spaced in Hz, above it by a
    // constant ratio, so high filters are wide and low: a filter's weights over the bins sum to
    // about 2 / (bin width) whatever its width (unit area).
    for (int m : {10, 40, 79}) {
        // Bins are 40 Hz apart, so the sum times 40 approximates the triangle's area. Filter 10
        // spans 372.4 to 446.9 Hz and catches only bins 10 and 11, with heights 0.741 and 0.185:
        // 0.926 * 2 / 74.48 * 40 = 0.99. The tolerance allows for such coarse sampling.
        double sum = 0;
        for (int b = 0; b < 201; ++b) sum += f[static_cast<std::size_t>(m * 201 + b)];
        EXPECT_NEAR(sum * 40.0, 1.0, 0.2) << "filter " << m;
    }
    float top = 0;
    int topBin = 0;
    for (int b = 0; b < 201; ++b) {
        if (f[79 * 201 + b] > top) top = f[79 * 201 + b], topBin = b;
    }
    // Bin 180 is 7200 Hz.
    EXPECT_GT(topBin, 180);  // the last filter's centre is near 7.7 kHz
}

TEST(WhisperModelTest, KeepsOnlyTheSpokenWords) {
    // Remarks in brackets, parentheses or asterisks go, as does a text of dots alone; the
    // apostrophe and the punctuation of real speech stay, and outer spaces are trimmed.
    const std::pair<std::string, std::string> cases[] = {
        {" Hello, how are you today?", "Hello, how are you today?"},
        {" [BLANK_AUDIO]", ""},
        {" (wind blowing)  Hi there.", "Hi there."},
        {"*sigh* okay", "okay"},
        {" ...", ""},
        {" [Music] ", ""},
        {" Guten Tag, wie geht's?", "Guten Tag, wie geht's?"},
    };
    for (const auto& [raw, words] : cases) EXPECT_EQ(SpokenWords(raw), words) << raw;
}

TEST(WhisperModelTest, TheDeviceLanguageIsOneWhisperKnowsOrEnglish) {
    // A null pointer means the variable is unset, which differs from set but empty.
    struct Case {
        const char* lcAll;
        const char* lang;
        std::string language;
    };
    // LC_ALL wins over LANG unless it is unset or empty. "C", "POSIX", an unknown language and no
    // setting at all fall back to English.
    const Case cases[] = {
        {nullptr, "de_DE.UTF-8", "de"}, {"fr_FR.UTF-8", "de_DE.UTF-8", "fr"}, {nullptr, "C", "en"},
        {nullptr, "POSIX", "en"},       {nullptr, "xx_YY", "en"},              {nullptr, nullptr, "en"},
        {"", "ja_JP.UTF-8", "ja"},
    };
    const char* saved[] = {std::getenv("LC_ALL"), std::getenv("LC_MESSAGES"), std::getenv("LANG")};
    // Copies are needed because setenv and unsetenv may invalidate what getenv returned.
    // Afterwards the saved pointers only tell whether a variable was set.
    const std::string keep[] = {saved[0] ? saved[0] : "", saved[1] ? saved[1] : "", saved[2] ? saved[2] : ""};
    for (const auto& c : cases) {
        ::unsetenv("LC_MESSAGES");
        c.lcAll ? ::setenv("LC_ALL", c.lcAll, 1) : ::unsetenv("LC_ALL");
        c.lang ? ::setenv("LANG", c.lang, 1) : ::unsetenv("LANG");
        EXPECT_EQ(WhisperModel::DeviceLanguage(), c.language) << (c.lcAll ? c.lcAll : "-") << " " << (c.lang ? c.lang : "-");
    }
    const char* names[] = {"LC_ALL", "LC_MESSAGES", "LANG"};
    // Puts the environment back for later tests in this process; the names must stand in the same
    // order as the saved values.
    for (int i = 0; i < 3; ++i) saved[i] ? ::setenv(names[i], keep[i].c_str(), 1) : ::unsetenv(names[i]);
    EXPECT_TRUE(WhisperModel::KnowsLanguage("en"));
    EXPECT_TRUE(WhisperModel::KnowsLanguage("auto"));
    EXPECT_FALSE(WhisperModel::KnowsLanguage("english"));
    EXPECT_FALSE(WhisperModel::KnowsLanguage(""));
}

}  // namespace
}  // namespace platform::stt
