#pragma once
// `companion-house save ...`: tools for save documents that use the game's own reader and writer.
#include <string>
#include <vector>

namespace app {

// What `companion-house save` takes, for a save command without its sub-command or file.
std::string SaveUsageText();

// Returns the exit status: 0 done, 1 the document could not be read, 2 a usage error.
int RunSaveTool(const std::vector<std::string>& args);

}  // namespace app
