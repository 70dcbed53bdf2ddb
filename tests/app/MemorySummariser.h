#pragma once
// The answers of a loopback completion server that also folds memories: which requests are folds,
// and a summariser as small as it can be and still be one (what was remembered, and every
// statement of the player's that names something).
#include <nlohmann/json.hpp>

#include <regex>
#include <string>

#include "src/conversation/MemoryFold.h"
#include "tests/support/LoopbackHttpServer.h"

namespace testing_support {

inline std::string Completion(const std::string& text) {
    return nlohmann::json{{"choices", nlohmann::json::array({{{"text", text}, {"index", 0}, {"finish_reason", "stop"}}})}}.dump();
}

inline std::string PromptOf(const LoopbackHttpServer::Seen& seen) {
    return nlohmann::json::parse(seen.body)["prompt"].get<std::string>();
}

inline bool IsFold(const LoopbackHttpServer::Seen& seen) {
    return PromptOf(seen).starts_with(Scripts::NPC::MemoryFold::kInstruction);
}

// The memory so far, then "The player said: ..." for each line of the player's with " is called "
// or " lives " in it.
inline std::string Summarise(const std::string& prompt) {
    std::smatch so;
    std::regex_search(prompt, so, std::regex("remembers so far: ([^\n]*)"));
    std::string summary = so[1] == "nothing yet" ? std::string() : so[1].str();
    static const std::regex said("\nPlayer: ([^\n]*)");
    for (auto it = std::sregex_iterator(prompt.begin(), prompt.end(), said); it != std::sregex_iterator(); ++it) {
        const std::string line = (*it)[1];
        if (line.find(" is called ") == std::string::npos && line.find(" lives ") == std::string::npos) continue;
        summary += (summary.empty() ? "" : " ") + std::string("The player said: ") + line;
    }
    return " " + summary;
}

}  // namespace testing_support
