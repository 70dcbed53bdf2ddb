#include "app/SaveTool.h"

#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>

#include "engine/core/Log.h"
#include "src/data/UserDataJson.h"

namespace app {

int RunSaveTool(const std::vector<std::string>& args) {
    if (args.size() != 3 || args[0] != "save" || args[1] != "normalize") {
        std::fprintf(stderr, "companion-house: unknown command (see --help)\n");
        return 2;
    }
    std::ifstream in(args[2], std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "companion-house: cannot open %s\n", args[2].c_str());
        return 1;
    }
    std::ostringstream text;
    text << in.rdbuf();
    // The reader logs why a document is unreadable; those lines go to standard error.
    const auto data = Scripts::Data::UserDataJson::Read(text.str());
    if (!data) {
        std::fprintf(stderr, "companion-house: %s is not a readable save document\n", args[2].c_str());
        return 1;
    }
    std::cout << Scripts::Data::UserDataJson::Write(*data);
    return std::cout.good() ? 0 : 1;
}

}  // namespace app
