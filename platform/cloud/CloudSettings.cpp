/*
 * Reads the cloud settings from a configuration section and turns them into the fields of the
 * public game document.
 */
#include "platform/cloud/CloudSettings.h"

namespace platform::cloud {

DocumentFields CloudSettings::PublicGameDocument() const {
    return {{"minversion", minVersion}, {"model", model}, {"dallcost", pictureCost}};
}

CloudSettings CloudSettings::FromConfig(const engine::ConfigSection& section) {
    CloudSettings s;
    // The built-in default is passed along as the fallback value.
    s.minVersion = section.String("minversion", "COMPANION_CLOUD_MINVERSION", s.minVersion);
    s.model = section.String("model", "COMPANION_CLOUD_MODEL", s.model);
    s.pictureCost = section.Integer("dallcost", "COMPANION_CLOUD_DALLCOST", s.pictureCost);
    return s;
}

}  // namespace platform::cloud
