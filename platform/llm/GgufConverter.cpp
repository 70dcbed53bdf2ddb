/*
 * Converts a folder of Llama-family weights and JSON settings into one GGUF file. Convert drives
 * the work: it reads and checks the settings, lays the vocabulary out by token id, and builds a
 * list of Planned entries that ties each source tensor to its output name and storage type. That
 * list is walked twice, once to describe the tensors in the header and once to encode and write
 * their data, so its order must stay the same in between. The entries point into the opened weight
 * files, which must outlive them. Output goes to a part file that takes the final name last.
 */
#include "platform/llm/GgufConverter.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <system_error>

#include <signal.h>
#include <unistd.h>

#include <cerrno>

#include <ggml.h>
#include <gguf.h>
#include <nlohmann/json.hpp>

#include "platform/llm/SafetensorsFile.h"

namespace platform::llm {

namespace {

using engine::ErrorKind;
using engine::Fail;
using nlohmann::json;

// llama.cpp's token types.
enum TokenType : std::int32_t { kNormal = 1, kControl = 3, kUserDefined = 4, kUnused = 5 };
// llama.cpp's general.file_type values of the weight types we write.
constexpr std::uint32_t kFileTypeF16 = 1, kFileTypeQ8_0 = 7, kFileTypeBF16 = 32;

// Deleters for the C handles of gguf and ggml, so that every early return in Convert frees them.
struct GgufFree {
    void operator()(gguf_context* c) const { gguf_free(c); }
};
struct GgmlFree {
    void operator()(ggml_context* c) const { ggml_free(c); }
};

// Reads a whole file as JSON and insists on an object at the top, because the callers look up
// members by name straight away. A file that cannot be opened gives NotFound; one that parses
// badly or holds, say, an array gives Invalid.
engine::Result<json> ReadJson(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return Fail(ErrorKind::NotFound, "the model folder has no " + path.filename().string());
    // With the last argument false the parser throws nothing and returns a discarded value on bad
    // input, which the next check turns into an ordinary error.
    json value = json::parse(in, nullptr, false);
    if (value.is_discarded() || !value.is_object()) return Fail(ErrorKind::Invalid, path.filename().string() + " is not a JSON object");
    return value;
}

// Looks up an optional member. A missing key, a null and a value of the wrong kind all come back
// as nullopt, so a caller's value_or default covers the three cases alike and get<T> is not
// reached with a type it would throw on.
template <class T>
std::optional<T> Get(const json& object, const char* key) {
    auto it = object.find(key);
    if (it == object.end() || it->is_null()) return std::nullopt;
    // bool needs its own branch ahead of the arithmetic one: C++ counts it as arithmetic, but a
    // JSON true is not a number and would be turned away there.
    if constexpr (std::is_same_v<T, bool>) {
        if (!it->is_boolean()) return std::nullopt;
    } else if constexpr (std::is_arithmetic_v<T>) {
        if (!it->is_number()) return std::nullopt;
    } else {
        if (!it->is_string()) return std::nullopt;
    }
    return it->get<T>();
}

// tokenizer_config names special tokens as text or as {"content": text}.
std::string TokenText(const json& config, const char* key) {
    auto it = config.find(key);
    if (it == config.end()) return {};
    if (it->is_string()) return it->get<std::string>();
    if (it->is_object() && it->contains("content") && (*it)["content"].is_string()) return (*it)["content"].get<std::string>();
    return {};
}

// The model's sizes and constants from config.json. ReadHyper fills them; zero marks a size that
// was not given, which it then refuses.
struct Hyper {
    std::uint32_t embedding = 0, feedForward = 0, layers = 0, heads = 0, headsKv = 0, context = 0, vocab = 0, headDim = 0;
    float rmsEps = 1e-5f, ropeBase = 10000.0f;
    bool tied = false;
};

// Refuses what the writer has no output for (other architectures, rope scaling, biases) before it
// reads the sizes, so a model is turned down here rather than converted into something that runs
// with different maths.
engine::Result<Hyper> ReadHyper(const json& config) {
    // Either sign is enough: model_type equal to "llama", or LlamaForCausalLM anywhere in the
    // architectures list.
    bool llama = Get<std::string>(config, "model_type").value_or("") == "llama";
    if (auto arch = config.find("architectures"); arch != config.end() && arch->is_array()) {
        for (const auto& a : *arch) llama = llama || (a.is_string() && a.get<std::string>() == "LlamaForCausalLM");
    }
    if (!llama) return Fail(ErrorKind::Invalid, "only Llama-family models can be converted (config.json names another architecture)");
    if (auto scaling = config.find("rope_scaling"); scaling != config.end() && !scaling->is_null()) {
        return Fail(ErrorKind::Invalid, "models with rope_scaling cannot be converted here; use a GGUF build of the model");
    }
    if (Get<bool>(config, "attention_bias").value_or(false) || Get<bool>(config, "mlp_bias").value_or(false)) {
        return Fail(ErrorKind::Invalid, "models with attention or MLP biases cannot be converted here");
    }
    Hyper h;
    h.embedding = Get<std::uint32_t>(config, "hidden_size").value_or(0);
    h.feedForward = Get<std::uint32_t>(config, "intermediate_size").value_or(0);
    h.layers = Get<std::uint32_t>(config, "num_hidden_layers").value_or(0);
    h.heads = Get<std::uint32_t>(config, "num_attention_heads").value_or(0);
    // Without a key/value head count every query head has its own, so the count falls back to the
    // number of heads.
    h.headsKv = Get<std::uint32_t>(config, "num_key_value_heads").value_or(h.heads);
    h.context = Get<std::uint32_t>(config, "max_position_embeddings").value_or(2048);
    h.vocab = Get<std::uint32_t>(config, "vocab_size").value_or(0);
    h.rmsEps = Get<float>(config, "rms_norm_eps").value_or(1e-5f);
    h.ropeBase = Get<float>(config, "rope_theta").value_or(10000.0f);
    h.tied = Get<bool>(config, "tie_word_embeddings").value_or(false);
    // The divisions that follow and the regrouping of rows rely on these rules: heads divide the
    // embedding evenly, and key/value heads divide the heads. With 576 wide embeddings, 9 heads
    // and 3 key/value heads, 576 % 9 and 9 % 3 are both 0 and the head size defaults to 64.
    if (h.embedding == 0 || h.feedForward == 0 || h.layers == 0 || h.heads == 0 || h.headsKv == 0 || h.vocab == 0 ||
        h.embedding % h.heads != 0 || h.heads % h.headsKv != 0) {
        return Fail(ErrorKind::Invalid, "config.json lacks or contradicts the model's sizes");
    }
    h.headDim = Get<std::uint32_t>(config, "head_dim").value_or(h.embedding / h.heads);
    // Rotary embedding turns the values of a head in pairs, and PermuteRows splits each head into
    // two halves, so the head size must be even.
    if (h.headDim == 0 || h.headDim % 2 != 0) return Fail(ErrorKind::Invalid, "config.json gives an odd head size");
    return h;
}

// The tokenizer in the shape GGUF wants: tokens and types are parallel arrays indexed by token id,
// and merges keep their order because a BPE merge's rank is its position. ids maps text back to id
// for finding the special tokens later.
struct Vocabulary {
    std::vector<std::string> tokens;
    std::vector<std::int32_t> types;
    std::vector<std::string> merges;
    std::map<std::string, std::uint32_t> ids;
};

// Builds arrays of exactly vocabSize entries, the number config.json gives, since the embedding
// matrix has one row per id. Ids at or beyond that size are an error. Ids nobody names are filled
// in afterwards.
engine::Result<Vocabulary> ReadVocabulary(const json& tokenizer, std::uint32_t vocabSize) {
    const auto model = tokenizer.find("model");
    if (model == tokenizer.end() || !model->is_object() || Get<std::string>(*model, "type").value_or("") != "BPE") {
        return Fail(ErrorKind::Invalid, "tokenizer.json is not a BPE tokenizer; only byte-level BPE models can be converted here");
    }
    const auto vocab = model->find("vocab");
    const auto merges = model->find("merges");
    if (vocab == model->end() || !vocab->is_object() || merges == model->end() || !merges->is_array()) {
        return Fail(ErrorKind::Invalid, "tokenizer.json has no vocabulary or merges");
    }
    Vocabulary v;
    v.tokens.resize(vocabSize);
    // Every id starts as unused and place() overwrites the type, so the gaps that remain keep the
    // right type without a second pass.
    v.types.assign(vocabSize, kUnused);
    std::vector<bool> seen(vocabSize, false);
    auto place = [&](const std::string& text, std::uint64_t id, std::int32_t type) -> bool {
        if (id >= vocabSize) return false;
        v.tokens[id] = text;
        v.types[id] = type;
        seen[id] = true;
        v.ids[text] = static_cast<std::uint32_t>(id);
        return true;
    };
    for (const auto& [text, id] : vocab->items()) {
        if (!id.is_number_unsigned() || !place(text, id.get<std::uint64_t>(), kNormal)) {
            return Fail(ErrorKind::Invalid, "tokenizer.json has a token outside the model's vocabulary");
        }
    }
    // Added tokens go in after the base vocabulary on purpose. A token listed in both places is
    // placed twice, and the second time gives it the control or user-defined type instead of the
    // normal one.
    if (auto added = tokenizer.find("added_tokens"); added != tokenizer.end() && added->is_array()) {
        for (const auto& token : *added) {
            const auto id = Get<std::uint64_t>(token, "id");
            const auto text = Get<std::string>(token, "content");
            // An entry without a usable id or text is passed over, not treated as an error.
            if (!id || !text) continue;
            const bool special = Get<bool>(token, "special").value_or(false);
            if (!place(*text, *id, special ? kControl : kUserDefined)) {
                return Fail(ErrorKind::Invalid, "tokenizer.json adds a token outside the model's vocabulary");
            }
        }
    }
    for (std::uint32_t i = 0; i < vocabSize; ++i) {
        // Gaps get a text made from their id, so id 7 becomes "[PAD7]" and no two fillers share a
        // name. These are left out of ids, so a special token cannot resolve to a filler.
        if (!seen[i]) v.tokens[i] = "[PAD" + std::to_string(i) + "]";
    }
    v.merges.reserve(merges->size());
    for (const auto& merge : *merges) {
        // Tokenizer files write a merge either as one string, "a b", or as a pair, ["a", "b"].
        // GGUF takes the string form, so a pair is joined with one space.
        if (merge.is_string()) {
            v.merges.push_back(merge.get<std::string>());
        } else if (merge.is_array() && merge.size() == 2 && merge[0].is_string() && merge[1].is_string()) {
            v.merges.push_back(merge[0].get<std::string>() + " " + merge[1].get<std::string>());
        } else {
            return Fail(ErrorKind::Invalid, "tokenizer.json has a merge that is not a pair");
        }
    }
    return v;
}

// gguf takes an array of C strings. The pointer table lives only for this call, which works
// because gguf copies the texts; values must not change while the call runs.
void SetStrings(gguf_context* gguf, const char* key, const std::vector<std::string>& values) {
    std::vector<const char*> pointers;
    pointers.reserve(values.size());
    for (const auto& s : values) pointers.push_back(s.c_str());
    gguf_set_arr_str(gguf, key, pointers.data(), pointers.size());
}

// One tensor of the output: where it comes from and how it is stored.
struct Planned {
    // A Planned entry does not own its source: the pointer leads into a SafetensorsFile held by
    // Convert.
    std::string name;
    const SafetensorsTensor* source = nullptr;
    ggml_type type = GGML_TYPE_F32;
    int permuteHeads = 0;  // rows regrouped for llama.cpp's rotary layout, in this many heads
};

// Rows of a query or key weight, per head, go from halves (HF) to interleaved pairs (llama.cpp).
void PermuteRows(std::vector<float>& rows, std::int64_t rowCount, std::int64_t rowLength, int heads) {
    const std::int64_t perHead = rowCount / heads;
    const std::int64_t half = perHead / 2;
    std::vector<float> out(rows.size());
    for (int h = 0; h < heads; ++h) {
        for (std::int64_t i = 0; i < half; ++i) {
            for (int j = 0; j < 2; ++j) {
                const std::int64_t from = h * perHead + j * half + i;
                const std::int64_t to = h * perHead + i * 2 + j;
                std::copy_n(rows.begin() + from * rowLength, rowLength, out.begin() + to * rowLength);
            }
        }
    }
    // The regrouping cannot be done in place row by row, since a target row may still be needed as
    // a source, hence the second buffer and the swap.
    rows.swap(out);
}

// Widens a tensor to 32-bit floats whatever its stored type, so that regrouping and encoding need
// just one form. Types other than F32, BF16 and F16 are an error that names the tensor.
engine::Result<std::vector<float>> ToFloats(const SafetensorsTensor& t) {
    const auto n = t.Elements();
    std::vector<float> out(static_cast<std::size_t>(n));
    if (t.dtype == "F32") {
        std::memcpy(out.data(), t.data, t.bytes);
    } else if (t.dtype == "BF16") {
        ggml_bf16_to_fp32_row(reinterpret_cast<const ggml_bf16_t*>(t.data), out.data(), n);
    } else if (t.dtype == "F16") {
        ggml_fp16_to_fp32_row(reinterpret_cast<const ggml_fp16_t*>(t.data), out.data(), n);
    } else {
        return Fail(ErrorKind::Invalid, "tensor " + t.name + " has the type " + t.dtype + ", which cannot be converted");
    }
    return out;
}

// Produces the exact bytes of one output tensor: widen to floats, regroup rows if asked, then
// encode to the planned type. One tensor is expanded at a time, which keeps memory use near the
// largest tensor and not the whole model.
engine::Result<std::vector<std::byte>> Encode(const Planned& p) {
    auto floats = ToFloats(*p.source);
    if (!floats) return floats.error();
    const auto& shape = p.source->shape;
    // The last dimension is the contiguous row. A shape of {576, 1536} gives 576 rows of 1536
    // values, and a one-dimensional tensor counts as a single row.
    const std::int64_t rowLength = shape.back();
    const std::int64_t rows = p.source->Elements() / std::max<std::int64_t>(1, rowLength);
    if (p.permuteHeads > 0) PermuteRows(*floats, rows, rowLength, p.permuteHeads);
    // The size must agree with what the header was told for this type. For Q8_0, 32 values take 34
    // bytes, so a row of 1536 values is 48 blocks, or 1632 bytes.
    std::vector<std::byte> out(ggml_row_size(p.type, rowLength) * static_cast<std::size_t>(rows));
    switch (p.type) {
    case GGML_TYPE_F32: std::memcpy(out.data(), floats->data(), out.size()); break;
    case GGML_TYPE_F16: ggml_fp32_to_fp16_row(floats->data(), reinterpret_cast<ggml_fp16_t*>(out.data()), rows * rowLength); break;
    case GGML_TYPE_BF16: ggml_fp32_to_bf16_row_ref(floats->data(), reinterpret_cast<ggml_bf16_t*>(out.data()), rows * rowLength); break;
    // Only Q8_0 arrives here from Convert. The null argument means no importance matrix is used.
    default: ggml_quantize_chunk(p.type, floats->data(), out.data(), 0, rows, rowLength, nullptr); break;
    }
    return out;
}

// Removes a conversion's part file, and the folder it made for it when nothing else is there.
void Discard(const std::filesystem::path& temporary) {
    // Errors are ignored because the caller is already returning one of its own. When the folder
    // cannot be examined, is_empty reports false and the folder is left alone.
    std::error_code ec;
    std::filesystem::remove(temporary, ec);
    if (std::filesystem::is_empty(temporary.parent_path(), ec)) std::filesystem::remove(temporary.parent_path(), ec);
}

// Removes "<output>.part-<pid>" files whose process is gone (a conversion cut by a crash or a
// kill), so that the cache holds no half file for long. A running converter's file stays.
void RemoveAbandonedParts(const std::filesystem::path& output) {
    std::error_code ec;
    const std::string prefix = output.filename().string() + ".part-";
    // With an error code given, a folder that cannot be listed yields an empty loop instead of an
    // exception.
    for (const auto& entry : std::filesystem::directory_iterator(output.parent_path(), ec)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind(prefix, 0) != 0) continue;
        const std::string digits = name.substr(prefix.size());
        // Only names that end in one to nine digits are considered, which keeps the number within
        // the range of stol and pid_t. For "m.gguf.part-4711" the digits are "4711";
        // "m.gguf.part-old" is left alone.
        if (digits.empty() || digits.size() > 9 || !std::all_of(digits.begin(), digits.end(), [](unsigned char c) { return std::isdigit(c); }))
            continue;
        const pid_t pid = static_cast<pid_t>(std::stol(digits));
        // Signal 0 sends nothing and only asks whether the process exists. EPERM also means it
        // exists, but under another user, so its file is kept as well.
        if (pid == ::getpid() || (::kill(pid, 0) == 0 || errno == EPERM)) continue;
        std::error_code removeError;
        std::filesystem::remove(entry.path(), removeError);
    }
}

}  // namespace

// The three JSON files are listed whether or not the repository has them, as Convert cannot work
// without them. A single model.safetensors wins over shards, the same preference Convert has when
// it opens the folder.
std::vector<std::string> GgufConverter::SourceFiles(const std::vector<std::string>& repositoryFiles) {
    std::vector<std::string> files = {"config.json", "tokenizer.json", "tokenizer_config.json"};
    const std::set<std::string> present(repositoryFiles.begin(), repositoryFiles.end());
    if (present.count("model.safetensors")) {
        files.push_back("model.safetensors");
        return files;
    }
    if (present.count("model.safetensors.index.json")) {
        files.push_back("model.safetensors.index.json");
        for (const auto& f : repositoryFiles) {
            // Picks names such as "model-00001-of-00002.safetensors"; 12 is the length of the
            // ending ".safetensors".
            if (f.rfind("model-", 0) == 0 && f.size() > 12 && f.compare(f.size() - 12, 12, ".safetensors") == 0) files.push_back(f);
        }
    }
    return files;
}

// Matches on a lower-cased copy, so "SmolLM2-135M" gives "smollm" and "Meta-Llama-3-8B" gives
// "llama-bpe". A name like "Llama-2-7b" matches neither, and Convert then refuses unless the
// options name a pre-tokenizer.
std::string GgufConverter::PreTokenizerFor(const std::string& name) {
    std::string lower(name);
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    if (lower.find("smollm") != std::string::npos) return "smollm";
    if (lower.find("llama-3") != std::string::npos || lower.find("llama3") != std::string::npos) return "llama-bpe";
    return {};
}

engine::Result<void> GgufConverter::Convert(const std::filesystem::path& folder, const std::filesystem::path& output,
                                            const ConvertOptions& options) {
    auto config = ReadJson(folder / "config.json");
    if (!config) return config.error();
    auto tokenizer = ReadJson(folder / "tokenizer.json");
    if (!tokenizer) return tokenizer.error();
    auto tokenizerConfig = ReadJson(folder / "tokenizer_config.json");
    if (!tokenizerConfig) return tokenizerConfig.error();
    auto hyper = ReadHyper(*config);
    if (!hyper) return hyper.error();
    const Hyper& h = *hyper;
    const std::string name = options.name.empty() ? folder.filename().string() : options.name;
    const std::string pre = options.preTokenizer.empty() ? PreTokenizerFor(name) : options.preTokenizer;
    // A wrong pre-tokenizer would still load but split text differently from the way the model was
    // trained, so an unknown one stops the conversion.
    if (pre.empty()) {
        return Fail(ErrorKind::Invalid, "the pre-tokenizer of " + name + " is not known; use a GGUF build of the model");
    }
    auto vocab = ReadVocabulary(*tokenizer, h.vocab);
    if (!vocab) return vocab.error();

    // The weights: one file, or shards named by the index.
    std::vector<std::unique_ptr<SafetensorsFile>> shards;
    std::vector<std::filesystem::path> shardPaths;
    if (std::filesystem::exists(folder / "model.safetensors")) {
        shardPaths.push_back(folder / "model.safetensors");
    } else {
        auto index = ReadJson(folder / "model.safetensors.index.json");
        if (!index) return Fail(ErrorKind::NotFound, "the model folder has no model.safetensors");
        // The index names a file for every tensor, so the same shard appears many times; the set
        // reduces that to one opening per file.
        std::set<std::string> names;
        if (auto map = index->find("weight_map"); map != index->end() && map->is_object()) {
            for (const auto& [tensor, file] : map->items()) {
                if (file.is_string()) names.insert(file.get<std::string>());
            }
        }
        for (const auto& n : names) {
            if (n.find('/') != std::string::npos || n.find("..") != std::string::npos) {
                return Fail(ErrorKind::Invalid, "model.safetensors.index.json names a file outside the folder");
            }
            shardPaths.push_back(folder / n);
        }
    }
    std::map<std::string, const SafetensorsTensor*> tensors;
    for (const auto& path : shardPaths) {
        auto shard = SafetensorsFile::Open(path);
        if (!shard) return shard.error();
        for (const auto& [n, t] : (*shard)->tensors()) tensors[n] = &t;
        shards.push_back(std::move(*shard));
    }

    const ggml_type matrixType = options.weights == WeightType::F16    ? GGML_TYPE_F16
                                 : options.weights == WeightType::BF16 ? GGML_TYPE_BF16
                                                                       : GGML_TYPE_Q8_0;
    std::vector<Planned> plan;
    std::set<std::string> used;
    // Plans one tensor and marks its source name as used. One-dimensional tensors, such as the
    // norms, stay F32, and matrices take the chosen type. A missing source tensor, or one with
    // neither one nor two dimensions, ends the conversion.
    auto add = [&](const std::string& from, const std::string& to, int permuteHeads = 0) -> engine::Result<void> {
        auto it = tensors.find(from);
        if (it == tensors.end()) return Fail(ErrorKind::Invalid, "the weights lack " + from);
        const auto& shape = it->second->shape;
        if (shape.empty() || shape.size() > 2) return Fail(ErrorKind::Invalid, "tensor " + from + " has an unexpected shape");
        Planned p{to, it->second, GGML_TYPE_F32, permuteHeads};
        if (shape.size() == 2) {
            p.type = matrixType;
            // Q8_0 stores values in blocks of 32, so a row must fill whole blocks. A row of 576
            // makes 18 blocks; a row of 100 does not divide, and that matrix is stored as F16
            // instead.
            if (ggml_blck_size(p.type) > 1 && shape[1] % ggml_blck_size(p.type) != 0) p.type = GGML_TYPE_F16;
            if (permuteHeads > 0 && shape[0] % (2 * permuteHeads) != 0) {
                return Fail(ErrorKind::Invalid, "tensor " + from + " does not split into its heads");
            }
        }
        used.insert(from);
        plan.push_back(std::move(p));
        return engine::Ok();
    };
    std::vector<std::pair<std::string, std::string>> fixed = {{"model.embed_tokens.weight", "token_embd.weight"},
                                                              {"model.norm.weight", "output_norm.weight"}};
    // A model with tied embeddings may leave the output matrix out, since the token embedding
    // serves for both. When the matrix is present it is written, tied or not.
    if (tensors.count("lm_head.weight")) fixed.emplace_back("lm_head.weight", "output.weight");
    else if (!h.tied) return Fail(ErrorKind::Invalid, "the weights lack lm_head.weight");
    for (const auto& [from, to] : fixed) {
        if (auto r = add(from, to); !r) return r.error();
    }
    for (std::uint32_t b = 0; b < h.layers; ++b) {
        const std::string hf = "model.layers." + std::to_string(b) + ".";
        const std::string gg = "blk." + std::to_string(b) + ".";
        const std::pair<const char*, const char*> names[] = {
            {"input_layernorm.weight", "attn_norm.weight"},   {"self_attn.v_proj.weight", "attn_v.weight"},
            {"self_attn.o_proj.weight", "attn_output.weight"}, {"post_attention_layernorm.weight", "ffn_norm.weight"},
            {"mlp.gate_proj.weight", "ffn_gate.weight"},       {"mlp.up_proj.weight", "ffn_up.weight"},
            {"mlp.down_proj.weight", "ffn_down.weight"}};
        // Only the query and key weights are regrouped, as rotary embedding acts on those two.
        // Keys use the key/value head count, which may be smaller than the number of heads.
        if (auto r = add(hf + "self_attn.q_proj.weight", gg + "attn_q.weight", static_cast<int>(h.heads)); !r) return r.error();
        if (auto r = add(hf + "self_attn.k_proj.weight", gg + "attn_k.weight", static_cast<int>(h.headsKv)); !r) return r.error();
        for (const auto& [from, to] : names) {
            if (auto r = add(hf + from, gg + to); !r) return r.error();
        }
    }
    // Anything left over means the model has parts the output would silently lack, so it is
    // refused. The inverse frequencies are exempt because they follow from the rope base and the
    // head size.
    for (const auto& [n, t] : tensors) {
        if (!used.count(n) && n.find("rotary_emb.inv_freq") == std::string::npos) {
            return Fail(ErrorKind::Invalid, "the weights hold " + n + ", which a Llama model has no place for");
        }
    }

    // The header: llama.cpp's keys for the llama architecture and a GPT-2 style BPE vocabulary.
    std::unique_ptr<gguf_context, GgufFree> gguf(gguf_init_empty());
    gguf_context* g = gguf.get();
    gguf_set_val_str(g, "general.architecture", "llama");
    gguf_set_val_str(g, "general.name", name.c_str());
    gguf_set_val_u32(g, "general.file_type", options.weights == WeightType::F16    ? kFileTypeF16
                                             : options.weights == WeightType::BF16 ? kFileTypeBF16
                                                                                   : kFileTypeQ8_0);
    gguf_set_val_u32(g, "general.quantization_version", GGML_QNT_VERSION);
    gguf_set_val_u32(g, "llama.vocab_size", h.vocab);
    gguf_set_val_u32(g, "llama.context_length", h.context);
    gguf_set_val_u32(g, "llama.embedding_length", h.embedding);
    gguf_set_val_u32(g, "llama.block_count", h.layers);
    gguf_set_val_u32(g, "llama.feed_forward_length", h.feedForward);
    gguf_set_val_u32(g, "llama.attention.head_count", h.heads);
    gguf_set_val_u32(g, "llama.attention.head_count_kv", h.headsKv);
    gguf_set_val_f32(g, "llama.rope.freq_base", h.ropeBase);
    gguf_set_val_f32(g, "llama.attention.layer_norm_rms_epsilon", h.rmsEps);
    gguf_set_val_u32(g, "llama.rope.dimension_count", h.headDim);
    // The key and value lengths are written only when they differ from embedding / heads, the
    // value a reader derives by itself.
    if (h.headDim != h.embedding / h.heads) {
        gguf_set_val_u32(g, "llama.attention.key_length", h.headDim);
        gguf_set_val_u32(g, "llama.attention.value_length", h.headDim);
    }
    gguf_set_val_str(g, "tokenizer.ggml.model", "gpt2");
    gguf_set_val_str(g, "tokenizer.ggml.pre", pre.c_str());
    SetStrings(g, "tokenizer.ggml.tokens", vocab->tokens);
    gguf_set_arr_data(g, "tokenizer.ggml.token_type", GGUF_TYPE_INT32, vocab->types.data(), vocab->types.size());
    SetStrings(g, "tokenizer.ggml.merges", vocab->merges);
    const json& tc = *tokenizerConfig;
    const std::pair<const char*, const char*> specials[] = {{"bos_token", "tokenizer.ggml.bos_token_id"},
                                                            {"eos_token", "tokenizer.ggml.eos_token_id"},
                                                            {"unk_token", "tokenizer.ggml.unknown_token_id"},
                                                            {"pad_token", "tokenizer.ggml.padding_token_id"}};
    // The settings name special tokens by text while GGUF wants ids, so each is looked up in the
    // vocabulary. A text that is not found there leaves its key out.
    for (const auto& [member, key] : specials) {
        auto it = vocab->ids.find(TokenText(tc, member));
        if (it != vocab->ids.end()) gguf_set_val_u32(g, key, it->second);
    }
    // llama.cpp's converter never adds a BOS for this vocabulary size (SmolLM and Granite).
    bool addBos = Get<bool>(tc, "add_bos_token").value_or(false);
    if (h.vocab == 49152) addBos = false;
    gguf_set_val_bool(g, "tokenizer.ggml.add_bos_token", addBos);
    if (auto addEos = Get<bool>(tc, "add_eos_token")) gguf_set_val_bool(g, "tokenizer.ggml.add_eos_token", *addEos);
    if (auto prefix = Get<bool>(tc, "add_prefix_space")) gguf_set_val_bool(g, "tokenizer.ggml.add_space_prefix", *prefix);
    if (auto tmpl = Get<std::string>(tc, "chat_template")) gguf_set_val_str(g, "tokenizer.chat_template", tmpl->c_str());

    // Tensor descriptions (no data) give the header its offsets; the data follows, aligned.
    ggml_init_params params{ggml_tensor_overhead() * (plan.size() + 1), nullptr, true};
    std::unique_ptr<ggml_context, GgmlFree> meta(ggml_init(params));
    for (const auto& p : plan) {
        const auto& shape = p.source->shape;
        // ggml puts the contiguous dimension first, the reverse of safetensors. A source shape of
        // {49152, 576} is therefore created as 576 by 49152.
        ggml_tensor* t = shape.size() == 1 ? ggml_new_tensor_1d(meta.get(), p.type, shape[0])
                                           : ggml_new_tensor_2d(meta.get(), p.type, shape[1], shape[0]);
        ggml_set_name(t, p.name.c_str());
        gguf_add_tensor(g, t);
    }

    // Checked before the disk is touched, so a conversion stopped this early has nothing to clean
    // up.
    if (options.stop.stop_requested()) return Fail(ErrorKind::Cancelled, "the conversion was cancelled");
    std::error_code ec;
    std::filesystem::create_directories(output.parent_path(), ec);
    RemoveAbandonedParts(output);
    // A name of this process's own, so two programs converting at once do not write one file.
    const std::filesystem::path temporary = output.string() + ".part-" + std::to_string(::getpid());
    std::unique_ptr<FILE, int (*)(FILE*)> out(std::fopen(temporary.c_str(), "wb"), &std::fclose);
    if (!out) return Fail(ErrorKind::Io, "cannot write " + temporary.string());
    // The file is closed before it is removed, and both happen before the error is returned.
    auto failWrite = [&]() {
        out.reset();
        Discard(temporary);
        return Fail(ErrorKind::Io, "writing " + temporary.string() + " failed (is the disk full?)");
    };
    // The true writes the metadata alone. The tensor data must then follow in plan order, because
    // the offsets in the header were computed in that order.
    if (!gguf_write_to_file_ptr(g, out.get(), true)) return failWrite();
    const std::size_t alignment = gguf_get_alignment(g);
    const std::vector<char> zeros(alignment, 0);
    std::size_t written = 0;
    for (const auto& p : plan) {
        if (options.stop.stop_requested()) {
            out.reset();
            Discard(temporary);
            return Fail(ErrorKind::Cancelled, "the conversion was cancelled");
        }
        auto bytes = Encode(p);
        if (!bytes) {
            out.reset();
            Discard(temporary);
            return bytes.error();
        }
        if (std::fwrite(bytes->data(), 1, bytes->size(), out.get()) != bytes->size()) return failWrite();
        // Each tensor is padded so that the next begins at its aligned offset. With an alignment
        // of 32, 100 bytes are rounded up to 128, so 28 zero bytes follow.
        const std::size_t pad = GGML_PAD(bytes->size(), alignment) - bytes->size();
        if (pad && std::fwrite(zeros.data(), 1, pad, out.get()) != pad) return failWrite();
        if (options.progress) options.progress(++written, plan.size());
    }
    // The data is forced to disk before the rename. Otherwise a power cut could leave the final
    // name on a file whose contents never arrived.
    if (std::fflush(out.get()) != 0 || ::fsync(fileno(out.get())) != 0) return failWrite();
    out.reset();
    // The part file is in the same folder as the output, so the rename stays on one file system
    // and replaces any older output in a single step.
    std::filesystem::rename(temporary, output, ec);
    if (ec) return Fail(ErrorKind::Io, "cannot move the converted model to " + output.string() + ": " + ec.message());
    return engine::Ok();
}

}  // namespace platform::llm
