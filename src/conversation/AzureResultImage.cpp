#include "src/conversation/AzureResultImage.h"

#include <nlohmann/json.hpp>

#include "engine/core/OutsideJson.h"
#include "src/conversation/JsonMembers.h"

namespace Scripts::NPC {

std::optional<AzureResultImage> AzureResultImage::Parse(std::string_view text, std::string* error) {
    std::string why;
    const std::optional<nlohmann::json> parsed = engine::OutsideJson::Parse(text, &why);
    if (!parsed || !parsed->is_object()) {
        if (error) *error = parsed ? "the status is not a JSON object" : "the status " + why;
        return std::nullopt;
    }
    const nlohmann::json& root = *parsed;
    AzureResultImage status;
    if (!JsonMembers::Text(root, "id", status.id, error) || !JsonMembers::Text(root, "status", status.status, error))
        return std::nullopt;
    if (const nlohmann::json* result = JsonMembers::Find(root, "result")) {
        if (!result->is_object()) {
            if (error) *error = "\"result\" is not an object";
            return std::nullopt;
        }
        ResultImage image;
        if (!JsonMembers::Text(*result, "caption", image.caption, error) ||
            !JsonMembers::Text(*result, "contentUrl", image.contentUrl, error) ||
            !JsonMembers::Text(*result, "contentUrlExpiresAt", image.contentUrlExpiresAt, error) ||
            !JsonMembers::Text(*result, "createdDateTime", image.createdDateTime, error))
            return std::nullopt;
        status.result = image;
    }
    return status;
}

}  // namespace Scripts::NPC
