#pragma once
// The device's picture gallery: where a picture the player chose to keep is written, in an album
// of its own. The program chooses one implementation at start-up and makes it current; the game
// reaches it through Current() and owns none of it.
#include <filesystem>
#include <string>
#include <string_view>

#include "engine/core/Result.h"
#include "engine/render/Texture2D.h"

namespace platform::device {

class Gallery {
public:
    virtual ~Gallery() = default;

    // Writes the picture as a JPEG into the album under fileName and says where it went. Both
    // names are plain names of the game's own making ("AI", "AI-03022024140509.jpg"): a name that
    // is empty, ".", "..", or holds a slash, a backslash or a NUL is refused with Invalid. A
    // picture already saved under that name is kept; the new one gets a numeric suffix.
    virtual engine::Result<std::filesystem::path> SaveImage(const engine::Texture2D& picture, std::string_view album,
                                                            std::string_view fileName) = 0;

    // True for a name SaveImage accepts.
    static bool IsPlainName(std::string_view name);

    // The implementation chosen by the program, or null when none was chosen (then nothing can
    // be saved). Main thread only; the caller of SetCurrent keeps the object alive while current.
    static Gallery* Current();
    static void SetCurrent(Gallery* gallery);
};

}  // namespace platform::device
