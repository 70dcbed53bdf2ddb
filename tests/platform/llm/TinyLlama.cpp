/*
 * Writes a small Llama model folder whose contents follow from the seed. Write makes the config, a
 * tokenizer with one token for each byte, and a safetensors file, taking each tensor's numbers
 * from Values. Values rounds them to BF16 just as they are stored, so a test can ask for the same
 * name, count and seed and compare with what a reader got from the file.
 */
#include "tests/platform/llm/TinyLlama.h"

#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <random>

#include <nlohmann/json.hpp>

namespace testing_support {

namespace {

// The doubled backslashes leave a backslash and an n in the string, which the template engine
// turns into a line break.
constexpr const char* kTemplate =
    "{% for message in messages %}{{'<|im_start|>' + message['role'] + '\\n' + message['content'] + '<|im_end|>' + '\\n'}}"
    "{% endfor %}{% if add_generation_prompt %}{{ '<|im_start|>assistant\\n' }}{% endif %}";

// Writes at most two bytes, so the code point must be below 0x800. ByteToken stays far under that,
// with 323 as its highest. 288 (0x120) becomes C4 A0.
void AppendUtf8(std::string& out, unsigned cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// BF16 is the upper half of a 32-bit float. Adding 0x8000 first rounds to nearest where a plain
// shift would cut: 0.3 is 0x3E99999A and becomes 0x3E9A, not 0x3E99.
std::uint16_t ToBf16(float value) {
    std::uint32_t bits = 0;
    std::memcpy(&bits, &value, 4);
    return static_cast<std::uint16_t>((bits + 0x8000u) >> 16);
}

}  // namespace

std::string TinyLlama::ByteToken(unsigned char byte) {
    // GPT-2's table: printable bytes stand for themselves, the others for 256 + their rank.
    auto printable = [](unsigned b) { return (b >= 33 && b <= 126) || (b >= 161 && b <= 172) || (b >= 174 && b <= 255); };
    std::string out;
    if (printable(byte)) {
        // The byte is taken as a code point, so those from 161 up become two bytes of UTF-8.
        AppendUtf8(out, byte);
        return out;
    }
    unsigned rank = 0;
    // Counts the unprintable bytes below this one. A line break (10) has 10 of them and becomes
    // 266, a space (32) becomes 288, and 127 has 33 and becomes 289.
    for (unsigned b = 0; b < byte; ++b) rank += printable(b) ? 0 : 1;
    AppendUtf8(out, 256 + rank);
    return out;
}

std::vector<float> TinyLlama::Values(const std::string& name, std::size_t count, std::uint32_t seed) {
    std::vector<float> values(count);
    // Norm weights of 1 leave the normalised values unscaled.
    if (name.find("norm") != std::string::npos) {
        std::fill(values.begin(), values.end(), 1.0f);
        return values;
    }
    // Mixing the name into the seed gives each tensor its own numbers, whatever order they are
    // made in. std::hash may differ between standard libraries, so the values are repeatable
    // within one build and not across all of them.
    std::mt19937 random(seed ^ static_cast<std::uint32_t>(std::hash<std::string>{}(name)));
    std::normal_distribution<float> normal(0.0f, 0.3f);
    for (auto& v : values) v = normal(random);
    // The file holds BF16: what a reader gets back is the rounded value.
    for (auto& v : values) {
        // Once rounded, the low 16 bits are zero, so the second ToBf16 in Write gives the same
        // bits again.
        const std::uint32_t bits = static_cast<std::uint32_t>(ToBf16(v)) << 16;
        std::memcpy(&v, &bits, 4);
    }
    return values;
}

void TinyLlama::Write(const std::filesystem::path& folder, std::uint32_t seed) {
    using nlohmann::json;
    std::filesystem::create_directories(folder);
    // The embeddings are tied, so the output layer reuses them and no separate output tensor is
    // written below.
    json config = {{"architectures", {"LlamaForCausalLM"}}, {"model_type", "llama"},   {"hidden_size", kEmbedding},
                   {"intermediate_size", kFeedForward},     {"num_hidden_layers", kLayers}, {"num_attention_heads", kHeads},
                   {"num_key_value_heads", kHeadsKv},       {"max_position_embeddings", 512}, {"rms_norm_eps", 1e-5},
                   {"rope_theta", 10000.0},                 {"rope_scaling", nullptr},  {"tie_word_embeddings", true},
                   {"vocab_size", kVocab}};
    std::ofstream(folder / "config.json") << config.dump();

    json vocab = json::object();
    // A byte's id is its value, which lets tests write expected tokens as characters.
    for (int b = 0; b < 256; ++b) vocab[ByteToken(static_cast<unsigned char>(b))] = b;
    json added = json::array();
    const char* specials[] = {"<|endoftext|>", "<|im_start|>", "<|im_end|>"};
    for (int i = 0; i < 3; ++i) {
        // Each special token stands in both the vocabulary and the added list, and its id must be
        // the same in both: 256, 257 and 258.
        vocab[specials[i]] = 256 + i;
        added.push_back({{"id", 256 + i}, {"content", specials[i]}, {"special", true}, {"normalized", false}});
    }
    // With no merges, ordinary text stays at one token for each byte, so token counts can be
    // worked out from lengths.
    json tokenizer = {{"model", {{"type", "BPE"}, {"vocab", vocab}, {"merges", json::array()}}}, {"added_tokens", added}};
    std::ofstream(folder / "tokenizer.json") << tokenizer.dump();
    json tokenizerConfig = {{"bos_token", "<|im_start|>"}, {"eos_token", "<|im_end|>"}, {"unk_token", "<|endoftext|>"},
                            {"pad_token", "<|im_end|>"},   {"add_prefix_space", false}, {"chat_template", kTemplate}};
    std::ofstream(folder / "tokenizer_config.json") << tokenizerConfig.dump();

    // A map goes through the names in sorted order, so the tensors lie in the file in the same
    // order each time.
    std::map<std::string, std::vector<std::int64_t>> shapes;
    shapes["model.embed_tokens.weight"] = {kVocab, kEmbedding};
    shapes["model.norm.weight"] = {kEmbedding};
    // 64 over 4 gives 16. The query weights then have 64 rows, while keys and values, with 2
    // heads, have 32.
    const int headDim = kEmbedding / kHeads;
    for (int l = 0; l < kLayers; ++l) {
        const std::string p = "model.layers." + std::to_string(l) + ".";
        shapes[p + "input_layernorm.weight"] = {kEmbedding};
        shapes[p + "post_attention_layernorm.weight"] = {kEmbedding};
        shapes[p + "self_attn.q_proj.weight"] = {kHeads * headDim, kEmbedding};
        shapes[p + "self_attn.k_proj.weight"] = {kHeadsKv * headDim, kEmbedding};
        shapes[p + "self_attn.v_proj.weight"] = {kHeadsKv * headDim, kEmbedding};
        shapes[p + "self_attn.o_proj.weight"] = {kEmbedding, kHeads * headDim};
        shapes[p + "mlp.gate_proj.weight"] = {kFeedForward, kEmbedding};
        shapes[p + "mlp.up_proj.weight"] = {kFeedForward, kEmbedding};
        shapes[p + "mlp.down_proj.weight"] = {kEmbedding, kFeedForward};
    }
    json header = json::object();
    std::string data;
    for (const auto& [name, shape] : shapes) {
        std::size_t count = 1;
        for (auto d : shape) count *= static_cast<std::size_t>(d);
        // Offsets count from the start of the data, not of the file. The embeddings come first
        // with 259 * 64 values of 2 bytes, so they take 0 to 33152, and the next tensor begins at
        // 33152.
        const auto begin = data.size();
        for (float v : Values(name, count, seed)) {
            const std::uint16_t h = ToBf16(v);
            data.append(reinterpret_cast<const char*>(&h), 2);
        }
        header[name] = {{"dtype", "BF16"}, {"shape", shape}, {"data_offsets", {begin, data.size()}}};
    }
    const std::string text = header.dump();
    const std::uint64_t length = text.size();
    std::ofstream out(folder / "model.safetensors", std::ios::binary);
    // The format starts with the header's length in 8 bytes, then the header, then the data. The
    // length must match the dumped text exactly, as readers find the data by it.
    out.write(reinterpret_cast<const char*>(&length), 8);
    out << text << data;
}

}  // namespace testing_support
