/*
 * Starts FreeType on first use and shuts it down when the last shared owner lets go.
 */
#include "engine/ui/FreeTypeLibrary.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include "engine/core/Log.h"

namespace engine {

std::shared_ptr<FreeTypeLibrary> FreeTypeLibrary::Get() {
    static std::shared_ptr<FreeTypeLibrary> instance(new FreeTypeLibrary());
    return instance;
}

FreeTypeLibrary::FreeTypeLibrary() {
    FT_Library lib = nullptr;
    // On failure library_ stays null, which FontFace::Open checks before opening a file.
    if (FT_Init_FreeType(&lib) != 0) {
        LogError("FreeType could not be initialised; text will not be measured or drawn");
        return;
    }
    library_ = lib;
}

FreeTypeLibrary::~FreeTypeLibrary() {
    if (library_) FT_Done_FreeType(static_cast<FT_Library>(library_));
}

}  // namespace engine
