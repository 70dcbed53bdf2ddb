#pragma once
// The models the game fetches when the player asks for "the defaults" (`companion-house model
// fetch` with no names): one entry per purpose (language, voice, ...). Each feature that uses a
// model from the hub adds its entry to the built-in list in DefaultModels.cpp; a feature whose
// model is chosen at run time (from its settings) registers it instead, replacing the built-in
// entry of the same purpose.
#include <string>
#include <vector>

#include "platform/models/FileRef.h"

namespace platform::models {

struct DefaultModel {
    std::string purpose;          // "language", "voice", ...: one entry each
    std::vector<FileRef> files;   // fetched in this order
};

// The built-in entries with the registered ones in their place, in the order of purposes first seen.
std::vector<DefaultModel> DefaultModels();
// Adds or replaces the entry of model.purpose. Safe from any thread.
void RegisterDefaultModel(DefaultModel model);

}  // namespace platform::models
