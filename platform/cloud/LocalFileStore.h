#pragma once
// The files of this device, for a game with no Firebase project: each file at its path under the
// given folder (the data folder's "cloud" folder, apart from the settings store). An upload goes
// to a new file that then replaces the old one, so a failed upload leaves the earlier file whole.
#include <filesystem>

#include "platform/cloud/FileStore.h"

namespace platform::cloud {

class LocalFileStore : public FileStore {
public:
    explicit LocalFileStore(std::filesystem::path folder);

    engine::Task<engine::Unit> Upload(const std::string& path, std::string bytes) override;
    engine::Task<std::optional<std::string>> Download(const std::string& path, std::size_t maxBytes) override;
    engine::Task<engine::Unit> Delete(const std::string& path) override;

private:
    std::filesystem::path folder_;
};

}  // namespace platform::cloud
