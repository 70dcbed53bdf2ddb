/*
 * Maps a safetensors file read-only and indexes its tensors by name without copying their data.
 * Open checks the length prefix, parses the JSON header after it and validates every tensor's
 * type, shape and byte range before adding it, so one bad entry refuses the whole file. The
 * tensors point into the mapping, which the SafetensorsFile owns and its destructor releases, so a
 * tensor's data must not be used after its file is gone.
 */
#include "platform/llm/SafetensorsFile.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstring>

#include <nlohmann/json.hpp>

namespace platform::llm {

namespace {

using engine::ErrorKind;
using engine::Fail;

std::size_t ElementBytes(const std::string& dtype) {
    if (dtype == "F32" || dtype == "I32" || dtype == "U32") return 4;
    if (dtype == "F16" || dtype == "BF16" || dtype == "I16" || dtype == "U16") return 2;
    if (dtype == "F64" || dtype == "I64" || dtype == "U64") return 8;
    if (dtype == "I8" || dtype == "U8" || dtype == "BOOL" || dtype == "F8_E4M3" || dtype == "F8_E5M2") return 1;
    // Zero stands for an unknown type, which Open refuses; a type added here is accepted there
    // with no other change.
    return 0;
}

}  // namespace

std::int64_t SafetensorsTensor::Elements() const {
    // Starting from 1 makes an empty shape, a scalar, count as one element; a zero dimension gives
    // 0.
    std::int64_t n = 1;
    for (auto d : shape) n *= d;
    return n;
}

engine::Result<std::unique_ptr<SafetensorsFile>> SafetensorsFile::Open(const std::filesystem::path& path) {
    const std::string name = path.filename().string();
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return Fail(ErrorKind::NotFound, "cannot open " + path.string() + ": " + std::strerror(errno));
    const off_t size = ::lseek(fd, 0, SEEK_END);
    // The first 8 bytes hold the header's length, so a shorter file has none. A failed lseek
    // returns -1 and is caught here too.
    if (size < 8) {
        ::close(fd);
        return Fail(ErrorKind::Invalid, name + " is not a safetensors file (too short)");
    }
    // The mapping stays valid after the descriptor is closed, so the descriptor need not be kept.
    void* map = ::mmap(nullptr, static_cast<std::size_t>(size), PROT_READ, MAP_PRIVATE, fd, 0);
    ::close(fd);
    if (map == MAP_FAILED) return Fail(ErrorKind::Io, "cannot map " + name + ": " + std::strerror(errno));
    // The object takes the mapping over before any parsing, so each early return below unmaps it
    // through the destructor.
    std::unique_ptr<SafetensorsFile> file(new SafetensorsFile());
    file->map_ = map;
    file->size_ = static_cast<std::size_t>(size);
    const auto* bytes = static_cast<const std::byte*>(map);

    std::uint64_t headerBytes = 0;
    std::memcpy(&headerBytes, bytes, 8);  // little-endian, as this machine
    // The size is at least 8 here, so the subtraction cannot wrap. This bound also keeps the
    // parser and the data pointer inside the mapping; the second one refuses headers over 100 MiB.
    if (headerBytes > file->size_ - 8 || headerBytes > (100u << 20)) {
        return Fail(ErrorKind::Invalid, name + " is not a safetensors file (header length " + std::to_string(headerBytes) + ")");
    }
    // The final false turns off exceptions: bad JSON gives a discarded value, which is not an
    // object and fails the next test.
    const auto header = nlohmann::json::parse(reinterpret_cast<const char*>(bytes + 8),
                                              reinterpret_cast<const char*>(bytes + 8 + headerBytes), nullptr, false);
    if (!header.is_object()) return Fail(ErrorKind::Invalid, name + " has a damaged safetensors header");
    const std::byte* data = bytes + 8 + headerBytes;
    const std::size_t dataBytes = file->size_ - 8 - headerBytes;
    for (const auto& [key, value] : header.items()) {
        if (key == "__metadata__") continue;
        const auto bad = [&](const std::string& why) { return Fail(ErrorKind::Invalid, name + ": tensor " + key + " " + why); };
        if (!value.is_object() || !value.contains("dtype") || !value.contains("shape") || !value.contains("data_offsets")) {
            return bad("is not described");
        }
        SafetensorsTensor tensor;
        tensor.name = key;
        if (!value["dtype"].is_string()) return bad("has no type");
        tensor.dtype = value["dtype"].get<std::string>();
        const std::size_t element = ElementBytes(tensor.dtype);
        if (element == 0) return bad("has the unknown type " + tensor.dtype);
        if (!value["shape"].is_array()) return bad("has no shape");
        for (const auto& d : value["shape"]) {
            if (!d.is_number_unsigned()) return bad("has a bad shape");
            tensor.shape.push_back(d.get<std::int64_t>());
        }
        const auto& offsets = value["data_offsets"];
        if (!offsets.is_array() || offsets.size() != 2 || !offsets[0].is_number_unsigned() || !offsets[1].is_number_unsigned()) {
            return bad("has bad offsets");
        }
        const auto begin = offsets[0].get<std::uint64_t>();
        const auto end = offsets[1].get<std::uint64_t>();
        // Offsets count from the end of the header. Testing begin > end first also keeps the
        // subtraction below from wrapping.
        if (begin > end || end > dataBytes) return bad("lies outside the file (is it cut short?)");
        tensor.bytes = static_cast<std::size_t>(end - begin);
        std::uint64_t elements = 1;
        for (auto d : tensor.shape) {
            // Dividing instead of multiplying avoids overflow in the product. With 1000 data bytes
            // and shape [50, 30], 50 passes, then 50 > 1000 / 30 = 33 refuses the tensor. A zero
            // dimension skips the division and makes the product 0.
            if (d != 0 && elements > dataBytes / static_cast<std::uint64_t>(d)) return bad("is larger than the file");
            elements *= static_cast<std::uint64_t>(d);
        }
        // The byte range must match exactly: an F16 tensor of shape [2, 3] has to span 6 * 2 = 12
        // bytes.
        if (tensor.bytes != elements * element) return bad("is not as long as its shape");
        tensor.data = data + begin;
        file->tensors_.emplace(key, std::move(tensor));
    }
    return file;
}

SafetensorsFile::~SafetensorsFile() {
    if (map_ != nullptr) ::munmap(map_, size_);
}

const SafetensorsTensor* SafetensorsFile::Find(const std::string& name) const {
    // An absent name gives nullptr, which the caller must test; otherwise the pointer refers to
    // the entry held by this object.
    auto it = tensors_.find(name);
    return it == tensors_.end() ? nullptr : &it->second;
}

}  // namespace platform::llm
