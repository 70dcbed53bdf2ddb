#pragma once
// The "cloud" section of the configuration: the public game document ("public"/"Game") that the
// device's own cloud serves when no Firebase project is configured. Its defaults let this build
// run: its own version as the lowest allowed, the default completion deployment, a picture
// price of 5 coins.
#include <cstdint>
#include <string>

#include "engine/core/ConfigSection.h"
#include "platform/cloud/DocumentFields.h"

namespace platform::cloud {

struct CloudSettings {
    // This build's version as the version gate reads it (a decimal number).
    static constexpr const char* kAppVersion = "0.1";

    std::string minVersion = kAppVersion;
    std::string model = "babbage";
    std::int64_t pictureCost = 5;

    // The public document as the cloud would hold it: "minversion", "model", "dallcost".
    DocumentFields PublicGameDocument() const;

    static CloudSettings FromConfig(const engine::ConfigSection& section);
};

}  // namespace platform::cloud
