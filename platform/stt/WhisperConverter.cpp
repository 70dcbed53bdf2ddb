/*
 * Converts a Hugging Face Whisper folder into one binary file in whisper.cpp's ggml layout.
 * Convert drives the work: it checks the configuration, the vocabulary and two required tensors
 * before it opens any output, then writes header, filter bank, tokens and tensors strictly in
 * sequence. Nothing written holds an offset or an index, so a reader depends on that order and on
 * the counts placed before the data. The helpers each translate one thing: JSON values, token
 * spelling, tensor names or number types. Failures travel up as engine::Result, and once the
 * output is open, the error paths remove the temporary file.
 */
#include "platform/stt/WhisperConverter.h"

#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>

#include <ggml.h>
#include <nlohmann/json.hpp>

#include "engine/core/OutsideJson.h"
#include "engine/core/Utf8.h"
#include "platform/llm/SafetensorsFile.h"

namespace platform::stt {

namespace {

using engine::ErrorKind;
using engine::Fail;
using platform::llm::SafetensorsFile;
using platform::llm::SafetensorsTensor;

// Written as a host-order integer, so on a little-endian machine the file starts with the bytes 6c
// 6d 67 67, which a dump shows as "lmgg".
constexpr std::uint32_t kMagic = 0x67676d6c;  // "ggml"
constexpr int kSampleRate = 16000;
// In samples: 400 at 16 kHz is a window of 25 ms, with frequency bins 40 Hz apart.
constexpr int kFftSize = 400;

// A successful result is surely a JSON object, so callers can use find, value and items without
// testing the type again.
engine::Result<nlohmann::json> ReadJson(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return Fail(ErrorKind::NotFound, "cannot read " + file.string());
    std::ostringstream text;
    text << in.rdbuf();
    auto json = engine::OutsideJson::Parse(text.str());
    if (!json) return Fail(ErrorKind::Invalid, file.filename().string() + " is not JSON: " + json.error().text);
    if (!json->is_object()) return Fail(ErrorKind::Invalid, file.filename().string() + " is not a JSON object");
    return std::move(*json);
}

// Gives nothing for a key that is missing, not an integer (80.0 counts as a float), zero, negative
// or above one million. The upper bound makes the cast to 32 bits lossless and keeps the size
// arithmetic in MelFilters within int.
std::optional<std::int32_t> Int(const nlohmann::json& config, const char* key) {
    auto it = config.find(key);
    if (it == config.end() || !it->is_number_integer()) return std::nullopt;
    const auto value = it->get<std::int64_t>();
    if (value <= 0 || value > 1'000'000) return std::nullopt;
    return static_cast<std::int32_t>(value);
}

// GPT-2's byte-level alphabet: each byte is written as one printable character in vocab.json.
std::map<char32_t, std::uint8_t> ByteDecoder() {
    std::map<char32_t, std::uint8_t> decoder;
    int extra = 0;
    for (int b = 0; b < 256; ++b) {
        // These ranges hold 188 bytes, which stand for themselves. The other 68 take the code
        // points from 256 on, in byte order: the space (byte 32) comes after 32 other such bytes
        // and so is written as 256 + 32 = 288, "Ġ".
        const bool printable = (b >= '!' && b <= '~') || (b >= 0xA1 && b <= 0xAC) || (b >= 0xAE && b <= 0xFF);
        decoder[printable ? static_cast<char32_t>(b) : static_cast<char32_t>(256 + extra++)] = static_cast<std::uint8_t>(b);
    }
    return decoder;
}

// The token's bytes; a character outside the alphabet (none in Whisper's vocabulary) is kept as
// its UTF-8 form.
std::string TokenBytes(const std::string& key, const std::map<char32_t, std::uint8_t>& decoder) {
    // "Ġthe" comes out as " the". The result need not be valid UTF-8 on its own, since one token
    // may hold only some of a character's bytes.
    std::string bytes;
    for (char32_t c : engine::Utf8::Decode(key)) {
        auto it = decoder.find(c);
        if (it != decoder.end()) bytes.push_back(static_cast<char>(it->second));
        else bytes += engine::Utf8::Encode(std::u32string(1, c));
    }
    return bytes;
}

// whisper.cpp's name of a tensor of the Hugging Face layout; empty for one it does not load.
std::string WhisperName(const std::string& name) {
    // Keyed by what stands between the layer number and the final "weight" or "bias". One table
    // serves encoder and decoder, as the side is carried over from the name itself.
    static const std::map<std::string, std::string> kLayerParts = {
        {"self_attn.k_proj", "attn.key"},           {"self_attn.q_proj", "attn.query"},
        {"self_attn.v_proj", "attn.value"},         {"self_attn.out_proj", "attn.out"},
        {"self_attn_layer_norm", "attn_ln"},        {"encoder_attn.k_proj", "cross_attn.key"},
        {"encoder_attn.q_proj", "cross_attn.query"}, {"encoder_attn.v_proj", "cross_attn.value"},
        {"encoder_attn.out_proj", "cross_attn.out"}, {"encoder_attn_layer_norm", "cross_attn_ln"},
        {"fc1", "mlp.0"},                           {"fc2", "mlp.2"},
        {"final_layer_norm", "mlp_ln"},
    };
    // Full names, after "model." is removed, that do not follow the per-layer pattern; looked up
    // before the name is split.
    static const std::map<std::string, std::string> kWhole = {
        {"encoder.layer_norm.bias", "encoder.ln_post.bias"},
        {"encoder.layer_norm.weight", "encoder.ln_post.weight"},
        {"encoder.embed_positions.weight", "encoder.positional_embedding"},
        {"decoder.layer_norm.bias", "decoder.ln.bias"},
        {"decoder.layer_norm.weight", "decoder.ln.weight"},
        {"decoder.embed_positions.weight", "decoder.positional_embedding"},
        {"decoder.embed_tokens.weight", "decoder.token_embedding.weight"},
    };
    const std::string prefix = "model.";
    if (name.rfind(prefix, 0) != 0) return {};  // proj_out.weight: the token embedding again
    const std::string rest = name.substr(prefix.size());
    if (auto whole = kWhole.find(rest); whole != kWhole.end()) return whole->second;
    // {encoder|decoder}.layers.N.<part>.{weight|bias}
    std::vector<std::string> parts;
    std::stringstream split(rest);
    for (std::string part; std::getline(split, part, '.');) parts.push_back(part);
    // The shortest layer name has five parts, as in encoder.layers.3.fc1.weight.
    if (parts.size() >= 5 && parts[1] == "layers") {
        std::string middle = parts[3];
        // Joins everything up to, but not including, the last part. For
        // encoder.layers.3.self_attn.k_proj.weight this gives "self_attn.k_proj", and the result
        // is encoder.blocks.3.attn.key.weight. For fc1 the loop does not run.
        for (std::size_t i = 4; i + 1 < parts.size(); ++i) middle += "." + parts[i];
        auto mapped = kLayerParts.find(middle);
        if (mapped == kLayerParts.end()) return {};
        return parts[0] + ".blocks." + parts[2] + "." + mapped->second + "." + parts.back();
    }
    // The two convolutions are called the same in both layouts, so only the "model." prefix goes.
    if (parts.size() == 3 && (parts[1] == "conv1" || parts[1] == "conv2")) return rest;
    return {};
}

// Widens every accepted type to 32-bit floats so that Convert has a single input form to write
// from, even for F16 tensors that are narrowed again afterwards.
engine::Result<std::vector<float>> ToFloats(const SafetensorsTensor& t) {
    const auto n = t.Elements();
    std::vector<float> out(static_cast<std::size_t>(n));
    if (t.dtype == "F32") std::memcpy(out.data(), t.data, t.bytes);
    else if (t.dtype == "F16") ggml_fp16_to_fp32_row(reinterpret_cast<const ggml_fp16_t*>(t.data), out.data(), n);
    else if (t.dtype == "BF16") ggml_bf16_to_fp32_row(reinterpret_cast<const ggml_bf16_t*>(t.data), out.data(), n);
    else return Fail(ErrorKind::Invalid, "tensor " + t.name + " has the type " + t.dtype + ", which cannot be converted");
    return out;
}

// Writes raw host-order values with no padding, tags or lengths; the caller writes the lengths.
// Errors are not reported per call: a failed stream ignores later writes and keeps its state,
// which Convert tests once after closing. The stream must outlive the writer.
class Writer {
public:
    explicit Writer(std::ofstream& out) : out_(out) {}
    void I32(std::int32_t v) { out_.write(reinterpret_cast<const char*>(&v), sizeof v); }
    void Bytes(const void* data, std::size_t size) { out_.write(static_cast<const char*>(data), static_cast<std::streamsize>(size)); }

private:
    std::ofstream& out_;
};

}  // namespace

// Convert opens these same names, so a change here needs the same change there.
std::vector<std::string> WhisperConverter::SourceFiles() { return {"config.json", "vocab.json", "model.safetensors"}; }

std::vector<float> WhisperConverter::MelFilters(int melBins, int fftSize, int sampleRate) {
    // Slaney's scale: 3 mels per 200 Hz up to 1 kHz, then logarithmic (27 mels per factor 6.4).
    constexpr double kLinearStep = 200.0 / 3.0, kLogStart = 1000.0, kLogStartMel = kLogStart / kLinearStep;
    const double logStep = std::log(6.4) / 27.0;
    // The two branches meet at 1 kHz, which is 1000 / (200 / 3) = 15 mels. 6.4 kHz lies 27 mels
    // further, at 42.
    auto toMel = [&](double hz) { return hz < kLogStart ? hz / kLinearStep : kLogStartMel + std::log(hz / kLogStart) / logStep; };
    auto toHz = [&](double mel) { return mel < kLogStartMel ? mel * kLinearStep : kLogStart * std::exp(logStep * (mel - kLogStartMel)); };

    // The bins run from 0 Hz to half the sample rate inclusive: 400 samples give 201 bins.
    const int bins = fftSize / 2 + 1;
    const double top = toMel(sampleRate / 2.0);
    std::vector<double> edges(static_cast<std::size_t>(melBins + 2));
    // Two more edges than filters, because filter m rises from edge m to a peak at m + 1 and falls
    // to zero at m + 2; neighbours therefore overlap. With 80 filters at 16 kHz the edges are
    // about 0.559 mel apart, which is 37.2 Hz in the linear part.
    for (int i = 0; i < melBins + 2; ++i) edges[static_cast<std::size_t>(i)] = toHz(top * i / (melBins + 1));
    std::vector<float> filters(static_cast<std::size_t>(melBins * bins));
    for (int m = 0; m < melBins; ++m) {
        const double lower = edges[static_cast<std::size_t>(m)], centre = edges[static_cast<std::size_t>(m + 1)],
                     upper = edges[static_cast<std::size_t>(m + 2)];
        const double area = 2.0 / (upper - lower);
        for (int b = 0; b < bins; ++b) {
            const double hz = static_cast<double>(b) * sampleRate / fftSize;
            const double rising = (hz - lower) / (centre - lower), falling = (upper - hz) / (upper - centre);
            // The smaller slope forms the triangle, and outside its edges one slope is negative,
            // so max gives zero. For filter 0 of 80, bin 1 (40 Hz) has slopes of about 1.074 and
            // 0.926; 0.926 times the area factor 2 / 74.5 is about 0.0249.
            filters[static_cast<std::size_t>(m * bins + b)] = static_cast<float>(std::max(0.0, std::min(rising, falling)) * area);
        }
    }
    return filters;
}

engine::Result<void> WhisperConverter::Convert(const std::filesystem::path& modelFolder, const std::filesystem::path& output) {
    auto config = ReadJson(modelFolder / "config.json");
    if (!config) return config.error();
    if (config->value("model_type", std::string()) != "whisper") {
        return Fail(ErrorKind::Invalid, modelFolder.string() + " is not a Whisper model (config.json has no model_type \"whisper\")");
    }
    struct HyperParameter {
        const char* key;
        std::int32_t value = 0;
    };
    // The order is the order in the file, and d_model stands twice because the encoder and the
    // decoder each have a width field. Entries 0 (vocabulary size) and 9 (mel bins) are also read
    // by index below, so moving an entry means changing those too.
    HyperParameter hparams[] = {{"vocab_size"},           {"max_source_positions"}, {"d_model"},
                                {"encoder_attention_heads"}, {"encoder_layers"},    {"max_target_positions"},
                                {"d_model"},              {"decoder_attention_heads"}, {"decoder_layers"},
                                {"num_mel_bins"}};
    for (auto& h : hparams) {
        auto value = Int(*config, h.key);
        if (!value) return Fail(ErrorKind::Invalid, std::string("config.json has no valid ") + h.key);
        h.value = *value;
    }
    const int melBins = hparams[9].value;

    auto vocab = ReadJson(modelFolder / "vocab.json");
    if (!vocab) return vocab.error();
    std::vector<std::string> tokens;
    const auto decoder = ByteDecoder();
    for (const auto& [key, id] : vocab->items()) {
        // The upper bound also limits how far an id can make the token list grow.
        if (!id.is_number_integer() || id.get<std::int64_t>() < 0 || id.get<std::int64_t>() >= hparams[0].value) {
            return Fail(ErrorKind::Invalid, "vocab.json gives the token \"" + key + "\" an id outside the vocabulary");
        }
        const auto index = static_cast<std::size_t>(id.get<std::int64_t>());
        // Items do not arrive in id order, so the list grows to the highest id seen. Ids without
        // an entry stay as empty strings and keep later tokens in place: ids 0, 1 and 3 make a
        // list of four.
        if (tokens.size() <= index) tokens.resize(index + 1);
        tokens[index] = TokenBytes(key, decoder);
    }
    if (tokens.empty()) return Fail(ErrorKind::Invalid, "vocab.json has no tokens");

    auto weights = SafetensorsFile::Open(modelFolder / "model.safetensors");
    if (!weights) return weights.error();
    // Looked up before the output is opened, so a folder with the wrong weights fails early and by
    // tensor name.
    for (const char* needed : {"model.encoder.conv1.weight", "model.decoder.embed_tokens.weight"}) {
        if (!(*weights)->Find(needed)) return Fail(ErrorKind::Invalid, std::string("model.safetensors has no ") + needed);
    }

    std::error_code ec;
    // The error code is not read here: if the folder cannot be made, opening the stream below
    // fails and reports it.
    std::filesystem::create_directories(output.parent_path(), ec);
    // Staying in the output's folder lets the final rename work within one file system; the
    // process id keeps two processes from writing to the same temporary file.
    const std::filesystem::path temporary = output.string() + ".part-" + std::to_string(::getpid());
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    if (!out) return Fail(ErrorKind::Io, "cannot write " + temporary.string());
    Writer w(out);
    w.I32(static_cast<std::int32_t>(kMagic));
    for (const auto& h : hparams) w.I32(h.value);
    w.I32(1);  // matrices in F16
    const auto filters = MelFilters(melBins, kFftSize, kSampleRate);
    // The filter bank is preceded by its rows and columns, so the reader knows how many floats
    // follow.
    w.I32(melBins);
    w.I32(kFftSize / 2 + 1);
    w.Bytes(filters.data(), filters.size() * sizeof(float));
    w.I32(static_cast<std::int32_t>(tokens.size()));
    for (const auto& token : tokens) {
        // Tokens have no terminator; the length is in bytes, not characters, and may be zero.
        w.I32(static_cast<std::int32_t>(token.size()));
        w.Bytes(token.data(), token.size());
    }

    int written = 0;
    for (const auto& [name, tensor] : (*weights)->tensors()) {
        const std::string target = WhisperName(name);
        if (target.empty()) continue;
        auto floats = ToFloats(tensor);
        if (!floats) {
            // The stream is closed before its file is removed, and the partial result goes with
            // it.
            out.close();
            std::filesystem::remove(temporary, ec);
            return floats.error();
        }
        // Sizes of one are dropped; the convolutions' biases are columns.
        std::vector<std::int64_t> shape;
        for (auto d : tensor.shape) {
            if (d != 1) shape.push_back(d);
        }
        if (target == "encoder.conv1.bias" || target == "encoder.conv2.bias") shape.push_back(1);
        // Fewer than two dimensions covers the other biases and the layer norms. The convolution
        // biases and positional embeddings have two by now, so they must be named to stay F32.
        const bool asF32 = shape.size() < 2 || target == "encoder.conv1.bias" || target == "encoder.conv2.bias" ||
                           target == "encoder.positional_embedding" || target == "decoder.positional_embedding";
        // Each tensor starts with its dimension count, name length and type (0 for F32, 1 for
        // F16), then the sizes, the name and the data.
        w.I32(static_cast<std::int32_t>(shape.size()));
        w.I32(static_cast<std::int32_t>(target.size()));
        w.I32(asF32 ? 0 : 1);
        // ggml lists the fastest-varying dimension first, the reverse of safetensors, so only the
        // sizes are turned round and the data keeps its order. A bias of shape [384] became [384,
        // 1] above and is written as 1, 384.
        for (auto d = shape.rbegin(); d != shape.rend(); ++d) w.I32(static_cast<std::int32_t>(*d));
        w.Bytes(target.data(), target.size());
        if (asF32) {
            w.Bytes(floats->data(), floats->size() * sizeof(float));
        } else {
            std::vector<ggml_fp16_t> half(floats->size());
            ggml_fp32_to_fp16_row(floats->data(), half.data(), static_cast<std::int64_t>(half.size()));
            w.Bytes(half.data(), half.size() * sizeof(ggml_fp16_t));
        }
        ++written;
    }
    // Closing flushes the last buffer, so the stream is tested only afterwards; a disk that fills
    // up at the very end is still noticed.
    out.close();
    if (!out || written == 0) {
        std::filesystem::remove(temporary, ec);
        return Fail(ErrorKind::Io, written == 0 ? "model.safetensors has no Whisper tensors" : "cannot write " + temporary.string());
    }
    // On POSIX this replaces an existing output in one step, so a reader sees either the old model
    // or the finished new one.
    std::filesystem::rename(temporary, output, ec);
    if (ec) {
        std::filesystem::remove(temporary, ec);
        return Fail(ErrorKind::Io, "cannot move the converted model to " + output.string());
    }
    return {};
}

}  // namespace platform::stt
