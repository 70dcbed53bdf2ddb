#pragma once
// The parsed configuration file shared by a Config and the sections handed out from it: the JSON
// text, where it came from, and which members the features have read so far. Only Config and
// ConfigSection use it; features see neither the JSON nor this record.
#include <sys/types.h>

#include <filesystem>
#include <map>
#include <mutex>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

namespace engine {

struct ConfigDocument {
    nlohmann::json root = nlohmann::json::object();
    std::filesystem::path file;  // empty when the configuration did not come from a file
    mode_t mode = 0;             // the file's permission bits when it was read

    std::mutex mutex;
    // Per section, every member some feature asked for (whether the file had it or not).
    std::map<std::string, std::set<std::string>, std::less<>> read;
    // "section.member" of every key the file itself held (not one from the environment).
    std::set<std::string> keysInFile;
};

}  // namespace engine
