/*
 * Parses the settings text into one document and tracks which parts of it get used. Load adds the
 * path and mode to what Parse built; Section hands out views that share the document, as do copies
 * of a Config. Unknown compares the file with the names recorded as read, so Report makes sense
 * only after the features have read their settings. The document's mutex guards those records.
 */
#include "engine/core/Config.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

#include "engine/core/ConfigDocument.h"
#include "engine/core/Log.h"

namespace engine {
namespace {

// "line L, column C: reason" for a parse error at byte `byte` (1-based, as the JSON library
// counts) of `text`.
std::string DescribeParseError(std::string_view text, std::size_t byte, const std::string& what) {
    const std::size_t upTo = std::min(byte > 0 ? byte - 1 : 0, text.size());
    std::size_t line = 1;
    std::size_t lineStart = 0;
    for (std::size_t i = 0; i < upTo; ++i) {
        if (text[i] == '\n') {
            ++line;
            lineStart = i + 1;
        }
    }
    const std::size_t column = upTo - lineStart + 1;
    // The library's message is "[json.exception.parse_error.101] parse error at line 1, column 2:
    // syntax error ..."; only the reason after the position is kept, the position is ours.
    std::string reason = what;
    // A message without these markers is kept whole.
    if (const auto at = reason.find("column "); at != std::string::npos) {
        if (const auto colon = reason.find(": ", at); colon != std::string::npos) reason = reason.substr(colon + 2);
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(column) + ": " + reason;
}

}  // namespace

Config::Config() : document_(std::make_shared<ConfigDocument>()) {}

Result<Config> Config::Parse(std::string_view text, std::string_view source) {
    auto fail = [&](const std::string& why) -> Result<Config> {
        return Fail(ErrorKind::Invalid, std::string(source) + " " + why);
    };
    nlohmann::json root;
    try {
        root = nlohmann::json::parse(text.begin(), text.end());
    } catch (const nlohmann::json::parse_error& e) {
        return fail("is not valid JSON: " + DescribeParseError(text, e.byte, e.what()));
    }
    if (!root.is_object()) return fail("is not a JSON object of sections (such as {\"voice\": {...}})");
    // Unknown later walks the members of each section, so a section that is not an object is
    // refused here. An empty root object passes.
    for (const auto& [name, section] : root.items()) {
        if (!section.is_object()) return fail("has \"" + name + "\" that is not an object of settings");
    }
    Config config;
    config.document_->root = std::move(root);
    return config;
}

Result<Config> Config::Load(const std::filesystem::path& file) {
    const std::string source = "the config file " + file.string();
    std::ifstream in(file, std::ios::binary);
    struct stat info {};
    if (!in || ::stat(file.c_str(), &info) != 0) {
        // Saved at once, since building the message could change errno. If the open failed, stat
        // is skipped and errno still belongs to the open.
        const int why = errno;
        return Fail(why == ENOENT ? ErrorKind::NotFound : ErrorKind::Io, source + " cannot be read: " + std::strerror(why));
    }
    if (S_ISDIR(info.st_mode)) return Fail(ErrorKind::Invalid, source + " is a folder, not a file");
    std::stringstream text;
    text << in.rdbuf();
    if (in.bad()) return Fail(ErrorKind::Io, source + " cannot be read: " + std::strerror(errno));
    auto config = Parse(text.str(), source);
    if (!config) return config;
    config->document_->file = file;
    config->document_->mode = info.st_mode;
    return config;
}

ConfigSection Config::Section(std::string_view name) const {
    {
        std::lock_guard lock(document_->mutex);
        // Asking for a section marks it known even if no member is read; a repeated call keeps the
        // members already recorded.
        document_->read.try_emplace(std::string(name));
    }
    return ConfigSection(document_, std::string(name));
}

std::vector<std::string> Config::Unknown() const {
    std::lock_guard lock(document_->mutex);
    std::vector<std::string> unknown;
    for (const auto& [name, section] : document_->root.items()) {
        const auto read = document_->read.find(name);
        // If the file holds voice with a member rate, the result is voice when the section was
        // never requested, and voice.rate when only the member went unread.
        if (read == document_->read.end()) {
            unknown.push_back(name);
            continue;
        }
        for (const auto& [member, value] : section.items()) {
            if (!read->second.contains(member)) unknown.push_back(name + "." + member);
        }
    }
    return unknown;
}

bool Config::KeysReadableByOthers() const {
    std::lock_guard lock(document_->mutex);
    // Mode 0640 lets the group read and counts, 0600 does not; with no key in the file the mode
    // does not matter.
    return !document_->keysInFile.empty() && (document_->mode & (S_IRGRP | S_IROTH)) != 0;
}

void Config::Report() const {
    const std::string where = document_->file.empty() ? "the configuration" : document_->file.string();
    for (const auto& name : Unknown()) {
        const bool isSection = name.find('.') == std::string::npos;
        LogWarning("config: " + where + " has " + (isSection ? "a section \"" : "a member \"") + name +
                   "\" that the game does not know; it is ignored (see docs/configuration.md)");
    }
    if (KeysReadableByOthers()) {
        std::string members;
        {
            // Locked only here because Unknown and KeysReadableByOthers take the same
            // non-recursive mutex themselves.
            std::lock_guard lock(document_->mutex);
            for (const auto& key : document_->keysInFile) members += (members.empty() ? "" : ", ") + key;
        }
        LogWarning("config: " + where + " holds keys (" + members +
                   ") and other users of this machine can read it; make it yours alone with chmod 600 " + where);
    }
}

const std::filesystem::path& Config::file() const { return document_->file; }

}  // namespace engine
