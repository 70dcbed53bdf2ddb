#pragma once
// `companion-house model ...`: fetches models from the hub into its cache and lists the cache,
// with the same downloader the game uses.
#include <string>
#include <vector>

namespace app {

std::string ModelUsageText();

// Returns the exit status: 0 done, 1 a fetch failed or was interrupted, 2 a usage error.
int RunModelTool(const std::vector<std::string>& args);

}  // namespace app
