/*
 * Inspects a GGUF file's header through the gguf library and estimates the memory needed to run
 * the model in it. Inspect goes from cheap checks to dearer ones, existence, size, magic, header,
 * then tensor extent, so that each kind of bad file gets its own message, and fills the fields
 * that the estimates use. MemoryNeeded builds on ContextCacheBytes, and CheckFits compares the
 * result with a figure the caller supplies, for which AvailableMemory reads the Linux memory and
 * control group files.
 */
#include "platform/llm/ModelFile.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string_view>
#include <system_error>

#include <gguf.h>

namespace platform::llm {

namespace {

using engine::ErrorKind;
using engine::Fail;

struct GgufFree {
    void operator()(gguf_context* context) const { gguf_free(context); }
};

std::string Mib(std::uint64_t bytes) {
    std::ostringstream out;
    // Rounds up, so 1 byte shows as 1 MiB and 1048577 bytes as 2 MiB.
    out << (bytes + (1u << 20) - 1) / (1u << 20) << " MiB";
    return out.str();
}

// Accepts the integer types listed and brings them into 32 bits: negative values become 0 and
// large 64-bit ones are capped. A missing key or another type, such as an array, gives the
// fallback.
std::uint32_t ReadUnsigned(const gguf_context* gguf, const std::string& key, std::uint32_t fallback) {
    const std::int64_t id = gguf_find_key(gguf, key.c_str());
    if (id < 0) return fallback;
    switch (gguf_get_kv_type(gguf, id)) {
    case GGUF_TYPE_UINT32: return gguf_get_val_u32(gguf, id);
    case GGUF_TYPE_INT32: return static_cast<std::uint32_t>(std::max(0, gguf_get_val_i32(gguf, id)));
    case GGUF_TYPE_UINT64: return static_cast<std::uint32_t>(std::min<std::uint64_t>(gguf_get_val_u64(gguf, id), UINT32_MAX));
    default: return fallback;
    }
}

std::string ReadString(const gguf_context* gguf, const char* key) {
    const std::int64_t id = gguf_find_key(gguf, key);
    // The type is tested first because the gguf getters abort the program when asked for a type
    // the key does not have.
    if (id < 0 || gguf_get_kv_type(gguf, id) != GGUF_TYPE_STRING) return {};
    return gguf_get_val_str(gguf, id);
}

bool HasGgufMagic(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    char magic[4] = {};
    in.read(magic, 4);
    // The count is checked as well, so a file shorter than four bytes is refused.
    return in.gcount() == 4 && std::string_view(magic, 4) == "GGUF";
}

std::uint64_t ReadMeminfo(std::string_view field) {
    std::ifstream in("/proc/meminfo");
    std::string name;
    std::uint64_t kib = 0;
    std::string unit;
    // Each pass reads a name and a number, and getline then drops the rest of the line, so lines
    // with and without a "kB" unit both work. The name still carries its colon, hence the size + 1
    // below. If the field is not found the result is 0.
    while (in >> name >> kib) {
        std::getline(in, unit);
        if (name.size() == field.size() + 1 && name.compare(0, field.size(), field) == 0) return kib * 1024;
    }
    return 0;
}

std::uint64_t CgroupRoom() {
    std::ifstream maxFile("/sys/fs/cgroup/memory.max");
    std::string limit;
    // No readable limit, or the word "max", means the group sets no bound; UINT64_MAX then loses
    // in the std::min of AvailableMemory.
    if (!(maxFile >> limit) || limit == "max") return UINT64_MAX;
    std::ifstream currentFile("/sys/fs/cgroup/memory.current");
    std::uint64_t current = 0;
    currentFile >> current;
    char* end = nullptr;
    const std::uint64_t max = std::strtoull(limit.c_str(), &end, 10);
    if (end == limit.c_str()) return UINT64_MAX;
    // Usage can reach or pass the limit, and the unsigned subtraction would then wrap to a huge
    // amount of room.
    return max > current ? max - current : 0;
}

}  // namespace

engine::Result<ModelFile> ModelFile::Inspect(const std::filesystem::path& path) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
        return Fail(ErrorKind::NotFound, "no model file at " + path.string());
    }
    ModelFile file;
    file.path = path;
    file.fileBytes = std::filesystem::file_size(path, ec);
    if (ec) return Fail(ErrorKind::Io, "cannot read the size of " + path.string() + ": " + ec.message());
    if (!HasGgufMagic(path)) {
        return Fail(ErrorKind::Invalid, path.filename().string() + " is not a GGUF model file");
    }
    gguf_init_params params{};
    // With no_alloc set and no ggml context asked for, only the metadata is read and no tensor
    // data is loaded.
    params.no_alloc = true;
    params.ctx = nullptr;
    std::unique_ptr<gguf_context, GgufFree> gguf(gguf_init_from_file(path.string().c_str(), params));
    if (!gguf) {
        return Fail(ErrorKind::Invalid, path.filename().string() + " is a damaged or cut GGUF file (its header cannot be read)");
    }
    file.tensorCount = gguf_get_n_tensors(gguf.get());
    std::uint64_t end = 0;
    for (std::int64_t i = 0; i < file.tensorCount; ++i) {
        // Tensor offsets count from the start of the data section, so the furthest end plus the
        // data offset is the least size the file can have. With data at 4096 and tensors of 1000
        // bytes at 0 and 500 at 1024, end is 1524 and needed is 5620, while tensorBytes is 1500
        // because padding is not counted.
        const std::uint64_t tensorEnd = gguf_get_tensor_offset(gguf.get(), i) + gguf_get_tensor_size(gguf.get(), i);
        end = std::max(end, tensorEnd);
        file.tensorBytes += gguf_get_tensor_size(gguf.get(), i);
    }
    const std::uint64_t needed = gguf_get_data_offset(gguf.get()) + end;
    if (needed > file.fileBytes) {
        return Fail(ErrorKind::Invalid, path.filename().string() + " is cut short: " + std::to_string(file.fileBytes) +
                                            " of " + std::to_string(needed) + " bytes");
    }
    file.architecture = ReadString(gguf.get(), "general.architecture");
    file.name = ReadString(gguf.get(), "general.name");
    if (file.architecture.empty() || file.tensorCount == 0) {
        return Fail(ErrorKind::Invalid, path.filename().string() + " holds no language model (no architecture or no weights)");
    }
    // The model's figures are stored under keys that begin with its architecture, such as
    // "llama.block_count", so the architecture must be read first.
    const std::string a = file.architecture + ".";
    file.layers = ReadUnsigned(gguf.get(), a + "block_count", 0);
    file.embedding = ReadUnsigned(gguf.get(), a + "embedding_length", 0);
    file.headCount = ReadUnsigned(gguf.get(), a + "attention.head_count", 0);
    // Without a separate count for keys and values, each attention head has its own, so the head
    // count is the fallback.
    file.headCountKv = ReadUnsigned(gguf.get(), a + "attention.head_count_kv", file.headCount);
    // An embedding of 4096 over 32 heads gives 128 per head; a missing head count gives 0 instead
    // of a division by zero.
    const std::uint32_t perHead = file.headCount ? file.embedding / file.headCount : 0;
    file.keyLength = ReadUnsigned(gguf.get(), a + "attention.key_length", perHead);
    file.valueLength = ReadUnsigned(gguf.get(), a + "attention.value_length", perHead);
    file.trainContext = ReadUnsigned(gguf.get(), a + "context_length", 0);
    return file;
}

std::uint64_t ModelFile::ContextCacheBytes(std::uint32_t contextTokens) const {
    // The final 2 is the bytes per 16-bit value. With 8 key-value heads and lengths of 128 and 128
    // this is 4096 bytes per token and layer; 32 layers and 2048 tokens make 256 MiB.
    const std::uint64_t perToken = std::uint64_t(headCountKv) * (keyLength + valueLength) * 2;
    return perToken * layers * contextTokens;
}

std::uint64_t ModelFile::MemoryNeeded(std::uint32_t contextTokens) const {
    // Compute buffers grow with the context and the width of the model; a quarter of the cache
    // and 64 MiB cover what llama.cpp reserves for the models we run, with room to spare.
    const std::uint64_t cache = ContextCacheBytes(contextTokens);
    // For a 256 MiB cache this adds 256 + 64 + 64 = 384 MiB to the weights.
    return tensorBytes + cache + cache / 4 + (64ull << 20);
}

engine::Result<void> ModelFile::CheckFits(std::uint32_t contextTokens, std::uint64_t availableBytes) const {
    const std::uint64_t needed = MemoryNeeded(contextTokens);
    if (needed <= availableBytes) return engine::Ok();
    return Fail(ErrorKind::Unavailable, path.filename().string() + " is too large for this machine's memory: it needs about " +
                                            Mib(needed) + " (weights " + Mib(tensorBytes) + ", context cache " +
                                            Mib(ContextCacheBytes(contextTokens)) + "), " + Mib(availableBytes) +
                                            " are free; choose a smaller model or fewer context tokens");
}

std::uint64_t AvailableMemory() {
    // The smaller figure counts: a container may be allowed less than the machine has free, or the
    // machine may have less free than the limit allows.
    return std::min(ReadMeminfo("MemAvailable"), CgroupRoom());
}

}  // namespace platform::llm
