#pragma once
// The test double of the gallery: keeps each saved picture in memory with its album and name,
// or answers with the error it was told to give, so a test sees what the game handed over and how
// it treats a refused save.
#include <optional>
#include <string>
#include <vector>

#include "platform/device/Gallery.h"

namespace testing_support {

class RecordingGallery : public platform::device::Gallery {
public:
    struct Saved {
        std::string album;
        std::string fileName;
        engine::Texture2D picture;
    };

    engine::Result<std::filesystem::path> SaveImage(const engine::Texture2D& picture, std::string_view album,
                                                    std::string_view fileName) override {
        ++attempts;
        if (failWith) return *failWith;
        if (!IsPlainName(album) || !IsPlainName(fileName)) return engine::Fail(engine::ErrorKind::Invalid, "not a plain name");
        saved.push_back({std::string(album), std::string(fileName), picture});
        return std::filesystem::path(std::string(album)) / std::string(fileName);
    }

    std::optional<engine::Error> failWith;
    int attempts = 0;
    std::vector<Saved> saved;
};

}  // namespace testing_support
