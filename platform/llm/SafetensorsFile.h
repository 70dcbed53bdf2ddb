#pragma once
// A read-only view of a safetensors file (the weights format of the model hub): its JSON header
// of tensor names, types, shapes and byte ranges, checked against the file, and the bytes of
// each tensor straight from a memory map, so that converting a model never holds it twice.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Result.h"

namespace platform::llm {

struct SafetensorsTensor {
    std::string name;
    std::string dtype;  // "BF16", "F16", "F32", ...
    std::vector<std::int64_t> shape;
    const std::byte* data = nullptr;
    std::size_t bytes = 0;

    std::int64_t Elements() const;
};

class SafetensorsFile {
public:
    // Maps the file and checks its header: every tensor's range inside the data and as long as
    // its type and shape say.
    static engine::Result<std::unique_ptr<SafetensorsFile>> Open(const std::filesystem::path& path);
    ~SafetensorsFile();
    SafetensorsFile(const SafetensorsFile&) = delete;
    SafetensorsFile& operator=(const SafetensorsFile&) = delete;

    const std::map<std::string, SafetensorsTensor>& tensors() const { return tensors_; }
    const SafetensorsTensor* Find(const std::string& name) const;

private:
    SafetensorsFile() = default;

    void* map_ = nullptr;
    std::size_t size_ = 0;
    std::map<std::string, SafetensorsTensor> tensors_;
};

}  // namespace platform::llm
