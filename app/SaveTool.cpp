#include "app/SaveTool.h"

#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>

#include "engine/core/Log.h"
#include "src/data/UserDataJson.h"

namespace app {

std::string SaveUsageText() {
    return "usage: companion-house save normalize FILE\n"
           "\n"
           "  normalize FILE  read FILE as a save document with the game's own reader and write it to\n"
           "                  standard output with the game's own writer (status 1: not readable)\n";
}

int RunSaveTool(const std::vector<std::string>& args) {
    if (args.empty() || args[0] != "save") {
        std::fprintf(stderr, "companion-house: unknown command %s (see --help)\n", args.empty() ? "" : args[0].c_str());
        return 2;
    }
    if (args.size() != 3 || args[1] != "normalize") {
        if (args.size() >= 2 && args[1] != "normalize") std::fprintf(stderr, "companion-house: unknown save command %s\n", args[1].c_str());
        std::fputs(SaveUsageText().c_str(), stderr);
        return 2;
    }
    std::ifstream in(args[2], std::ios::binary | std::ios::ate);
    if (!in) {
        std::fprintf(stderr, "companion-house: cannot open %s\n", args[2].c_str());
        return 1;
    }
    // The text is read once into a buffer of its size: a save may be large, and neither the text
    // nor the document written from it is held twice.
    const std::streamoff size = in.tellg();
    std::string text;
    if (size > 0) text.resize(static_cast<size_t>(size));
    in.seekg(0);
    if (size < 0 || !in.read(text.data(), static_cast<std::streamsize>(text.size()))) {
        std::fprintf(stderr, "companion-house: cannot read %s\n", args[2].c_str());
        return 1;
    }
    // Nothing is written for a document that is unreadable, and the records of a readable one are
    // never all held at once. Why it failed is said once, here.
    std::cout.flush();
    const auto normalized = Scripts::Data::UserDataJson::Normalize(text, std::cout);
    if (normalized) return 0;
    if (normalized.error().kind == engine::ErrorKind::Io) {
        std::fprintf(stderr, "companion-house: %s\n", normalized.error().text.c_str());
    } else {
        std::fprintf(stderr, "companion-house: %s is not a readable save document: %s\n", args[2].c_str(),
                     normalized.error().text.c_str());
    }
    return 1;
}

}  // namespace app
