#pragma once
// Where the game keeps its files on this device: the data folder (settings store, log, local
// cloud, credentials), the cache folder (downloads that can be fetched again) and the pictures
// folder (saved pictures). Owns only the process-wide data folder override (--data-dir).
#include <filesystem>
#include <string>

#include "engine/core/Result.h"

namespace engine {

// Defaults follow the XDG base directory rules (a relative XDG_* value is ignored, as those
// rules require):
//   data      $XDG_DATA_HOME/companion-house, else ~/.local/share/companion-house
//   cache     $XDG_CACHE_HOME/companion-house, else ~/.cache/companion-house
//   pictures  $XDG_PICTURES_DIR, else the XDG_PICTURES_DIR line of user-dirs.dirs, else ~/Pictures
//   config    $XDG_CONFIG_HOME/companion-house/config.json, else ~/.config/companion-house/config.json
// With a data folder given (SetDataDir, from --data-dir), everything lives under it:
// <data>, <data>/cache and <data>/pictures, so a test or a second profile touches nothing else.
//
// Each getter creates its folder (and missing parents) when it does not exist yet. The data and
// cache folders are made private to the user (mode 0700); an existing folder is left as it is.
// A folder that cannot be created is logged as an error; its path is still returned, so the
// caller's own file operation fails and reports in context.
//
// The override is process-wide state set once at start-up (main thread); the getters read the
// environment at each call.
class Paths {
public:
    static void SetDataDir(const std::filesystem::path& folder);
    // Back to the defaults from the environment.
    static void ClearDataDir();
    static bool HasDataDirOverride();

    static std::filesystem::path DataDir();
    // Where the data folder is, without making it.
    static std::filesystem::path DataDirLocation();
    // Makes the data folder when it is missing and proves a file can be written in it, so that a
    // game that could save nothing never starts. An Io error otherwise, whose text is a sentence
    // that follows the folder's name ("is a file, not a folder").
    static Result<void> PrepareDataDir();
    static std::filesystem::path CacheDir();
    static std::filesystem::path PicturesDir();
    // The configuration file read when no --config is given. Nothing is created: the file is the
    // player's own and may well not exist. --data-dir does not move it.
    static std::filesystem::path ConfigFile();
};

}  // namespace engine
