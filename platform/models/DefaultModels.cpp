#include "platform/models/DefaultModels.h"

#include <algorithm>
#include <mutex>

namespace platform::models {

namespace {

// The built-in list. Keep each entry to the files its feature loads, so that the defaults stay
// a download a player can wait for.
std::vector<DefaultModel> BuiltIn() {
    return {
        // The character's neural voice: a Piper (VITS) voice and its configuration.
        {"voice",
         {{"rhasspy/piper-voices", "en/en_GB/cori/high/en_GB-cori-high.onnx"},
          {"rhasspy/piper-voices", "en/en_GB/cori/high/en_GB-cori-high.onnx.json"}}},
    };
}

std::mutex& RegistryMutex() {
    static std::mutex mutex;
    return mutex;
}
std::vector<DefaultModel>& Registered() {
    static std::vector<DefaultModel> registered;
    return registered;
}

}  // namespace

std::vector<DefaultModel> DefaultModels() {
    std::vector<DefaultModel> models = BuiltIn();
    std::lock_guard lock(RegistryMutex());
    for (const auto& model : Registered()) {
        auto same = std::find_if(models.begin(), models.end(), [&](const auto& m) { return m.purpose == model.purpose; });
        if (same != models.end()) *same = model;
        else models.push_back(model);
    }
    return models;
}

void RegisterDefaultModel(DefaultModel model) {
    std::lock_guard lock(RegistryMutex());
    auto& registered = Registered();
    auto same = std::find_if(registered.begin(), registered.end(), [&](const auto& m) { return m.purpose == model.purpose; });
    if (same != registered.end()) *same = std::move(model);
    else registered.push_back(std::move(model));
}

}  // namespace platform::models
