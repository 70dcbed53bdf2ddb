/*
 * Generates a complete but tiny Whisper model folder for tests. Tensors() is the single list of
 * names and shapes; Write() walks it in order, draws values for each tensor, appends their bytes
 * to one data block and records where they lie in a JSON header. The header can only be written
 * once all tensors are laid out, so both parts are built in memory and go to disk last.
 */
#include "tests/platform/stt/TinyWhisper.h"

#include <cstring>
#include <fstream>
#include <random>

#include <ggml.h>
#include <nlohmann/json.hpp>

namespace testing_support {

std::vector<std::pair<std::string, std::vector<std::int64_t>>> TinyWhisper::Tensors() {
    const std::int64_t w = kWidth, ff = kFeedForward;
    std::vector<std::pair<std::string, std::vector<std::int64_t>>> t = {
        {"model.encoder.conv1.weight", {w, kMels, 3}},
        {"model.encoder.conv1.bias", {w}},
        {"model.encoder.conv2.weight", {w, w, 3}},
        {"model.encoder.conv2.bias", {w}},
        {"model.encoder.embed_positions.weight", {kAudioContext, w}},
        {"model.encoder.layer_norm.weight", {w}},
        {"model.encoder.layer_norm.bias", {w}},
        {"model.decoder.embed_tokens.weight", {kVocab, w}},
        {"model.decoder.embed_positions.weight", {kTextContext, w}},
        {"model.decoder.layer_norm.weight", {w}},
        {"model.decoder.layer_norm.bias", {w}},
        {"proj_out.weight", {kVocab, w}},
    };
    // Seven tensors per attention block: Whisper's key projection has no bias, so k_proj has a
    // weight only.
    auto attention = [&](const std::string& p) {
        t.push_back({p + ".q_proj.weight", {w, w}});
        t.push_back({p + ".q_proj.bias", {w}});
        t.push_back({p + ".k_proj.weight", {w, w}});
        t.push_back({p + ".v_proj.weight", {w, w}});
        t.push_back({p + ".v_proj.bias", {w}});
        t.push_back({p + ".out_proj.weight", {w, w}});
        t.push_back({p + ".out_proj.bias", {w}});
    };
    // The encoder layer adds 15 tensors and the decoder layer 24, nine more for its attention over
    // the encoder's output. With the 12 above that makes 51.
    for (const std::string side : {"encoder", "decoder"}) {
        const std::string p = "model." + side + ".layers.0";
        attention(p + ".self_attn");
        t.push_back({p + ".self_attn_layer_norm.weight", {w}});
        t.push_back({p + ".self_attn_layer_norm.bias", {w}});
        if (side == "decoder") {
            attention(p + ".encoder_attn");
            t.push_back({p + ".encoder_attn_layer_norm.weight", {w}});
            t.push_back({p + ".encoder_attn_layer_norm.bias", {w}});
        }
        t.push_back({p + ".fc1.weight", {ff, w}});
        t.push_back({p + ".fc1.bias", {ff}});
        t.push_back({p + ".fc2.weight", {w, ff}});
        t.push_back({p + ".fc2.bias", {w}});
        t.push_back({p + ".final_layer_norm.weight", {w}});
        t.push_back({p + ".final_layer_norm.bias", {w}});
    }
    return t;
}

void TinyWhisper::Write(const std::filesystem::path& folder, const std::string& dtype) {
    std::filesystem::create_directories(folder);
    nlohmann::json config = {
        {"model_type", "whisper"},          {"vocab_size", kVocab},          {"max_source_positions", kAudioContext},
        {"d_model", kWidth},                {"encoder_attention_heads", kHeads}, {"encoder_layers", 1},
        {"max_target_positions", kTextContext}, {"decoder_attention_heads", kHeads}, {"decoder_layers", 1},
        {"num_mel_bins", kMels},
    };
    std::ofstream(folder / "config.json") << config.dump();

    // The byte-level spelling: "Ġ" (U+0120) is the space byte.
    // whisper.cpp looks the space token up by its text while it decodes.
    nlohmann::json vocab = {{"!", 0}, {"\xC4\xA0hello", 1}, {"\xC4\xA0", 2}, {"<|endoftext|>", 50256}};
    // Fills the gap between the named tokens, so that ids 0 to 50256 each have exactly one text.
    for (int id = 3; id < 50256; ++id) vocab["t" + std::to_string(id)] = id;
    std::ofstream(folder / "vocab.json") << vocab.dump();

    // A fixed seed makes repeated calls with the same dtype write the same weights.
    std::mt19937 random(11);
    std::normal_distribution<float> weight(0.0f, 0.2f);
    nlohmann::json header = nlohmann::json::object();
    std::string data;
    // Bytes per value; it must agree with the branch below that appends the data, or the appended
    // size and the offsets would be wrong.
    const std::size_t element = dtype == "F16" ? 2 : 4;
    for (const auto& [name, shape] : Tensors()) {
        std::size_t count = 1;
        for (auto d : shape) count *= static_cast<std::size_t>(d);
        std::vector<float> values(count);
        // Layer norms near one, so that activations stay in range.
        const bool norm = name.find("layer_norm.weight") != std::string::npos;
        for (auto& v : values) v = norm ? 1.0f : weight(random);
        const std::size_t begin = data.size();
        if (dtype == "F16") {
            std::vector<ggml_fp16_t> half(count);
            ggml_fp32_to_fp16_row(values.data(), half.data(), static_cast<std::int64_t>(count));
            data.append(reinterpret_cast<const char*>(half.data()), count * element);
        } else {
            data.append(reinterpret_cast<const char*>(values.data()), count * element);
        }
        // Offsets count from the start of the data block, with the end exclusive. In F32 the first
        // tensor has 16 * 80 * 3 = 3840 values and gets [0, 15360]; the 16 values of the next get
        // [15360, 15424].
        header[name] = {{"dtype", dtype}, {"shape", shape}, {"data_offsets", {begin, data.size()}}};
    }
    // Trailing spaces are still valid JSON, so they can pad the header until the data after it
    // starts at a multiple of 8 bytes.
    std::string text = header.dump();
    while (text.size() % 8 != 0) text.push_back(' ');
    // The 8-byte prefix counts the padding too, because a reader finds the data block by skipping
    // exactly this many bytes after it.
    const std::uint64_t length = text.size();
    std::ofstream out(folder / "model.safetensors", std::ios::binary);
    out.write(reinterpret_cast<const char*>(&length), sizeof length);
    out << text << data;
}

}  // namespace testing_support
