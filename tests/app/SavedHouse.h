#pragma once
// A saved house for runs of the real program that start in the game: Nova alone in the living
// room, as a first game leaves her once the player made her and signed in.
#include <filesystem>

#include "engine/storage/SettingsStore.h"

namespace testing_support {

inline constexpr const char* kNovaInTheLivingRoom =
    R"({"uid":null,"characters":[{"name":"Nova","description":"Nova is a cheerful painter.","skinIndex":1,)"
    R"("hairIndex":1,"hairColorHex":"6B3E26","bodyIndex":0,"eyeColorHex":"3A6EA5","eyeout":0.0,"eyein":0.0,)"
    R"("smile":0.4,"closeeye":0.0,"brownout":0.0,"brownin":0.0,"audioPitch":1.1}],)"
    R"("charactersPos":[{"roomIndex":0,"x":0.0,"y":0.0,"z":-0.4}],)"
    R"("rooms":[{"position":null,"items":[{"objectType":0,"itemIndex":"livingroom",)"
    R"("position":{"x":0.0,"y":0.0,"z":0.0},"euler":null,"parent":null}]}]})";

// Writes `save` as the saved house of the data folder; false when its store cannot be opened.
inline bool SeedSave(const std::filesystem::path& dataDir, const char* save = kNovaInTheLivingRoom) {
    auto store = engine::SettingsStore::Open(dataDir).ValueOr(nullptr);
    if (!store) return false;
    store->SetString("UserData", save);
    return true;
}

}  // namespace testing_support
