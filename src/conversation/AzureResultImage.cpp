#include "src/conversation/AzureResultImage.h"

#include <nlohmann/json.hpp>

#include "engine/core/OutsideJson.h"
#include "src/conversation/JsonMembers.h"

namespace Scripts::NPC {

engine::Result<AzureResultImage> AzureResultImage::Parse(std::string_view text) {
    const engine::Result<nlohmann::json> parsed = engine::OutsideJson::Parse(text);
    if (!parsed) return engine::Fail(engine::ErrorKind::Invalid, "the status " + parsed.error().text);
    if (!parsed->is_object()) return engine::Fail(engine::ErrorKind::Invalid, "the status is not a JSON object");
    const nlohmann::json& root = *parsed;
    AzureResultImage status;
    for (auto read : {JsonMembers::Text(root, "id", status.id), JsonMembers::Text(root, "status", status.status)})
        if (!read) return read.error();
    if (const nlohmann::json* result = JsonMembers::Find(root, "result")) {
        if (!result->is_object()) return engine::Fail(engine::ErrorKind::Invalid, "\"result\" is not an object");
        ResultImage image;
        for (auto read : {JsonMembers::Text(*result, "caption", image.caption),
                          JsonMembers::Text(*result, "contentUrl", image.contentUrl),
                          JsonMembers::Text(*result, "contentUrlExpiresAt", image.contentUrlExpiresAt),
                          JsonMembers::Text(*result, "createdDateTime", image.createdDateTime)})
            if (!read) return read.error();
        status.result = image;
    }
    return status;
}

}  // namespace Scripts::NPC
