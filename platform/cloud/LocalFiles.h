#pragma once
// The file work of the device's own cloud: whole-file reads, and writes that go to a fresh file
// first and then take the old one's place, so a write that fails half way leaves the old file.
#include <filesystem>
#include <string>

#include "engine/core/Result.h"

namespace platform::cloud {

class LocalFiles {
public:
    // NotFound when there is no such file.
    static engine::Result<std::string> Read(const std::filesystem::path& file);
    static engine::Result<void> Replace(const std::filesystem::path& file, const std::string& bytes);
    // NotFound when there was no such file.
    static engine::Result<void> Remove(const std::filesystem::path& file);
};

}  // namespace platform::cloud
