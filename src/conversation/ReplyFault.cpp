#include "src/conversation/ReplyFault.h"

namespace Scripts::NPC {

std::string ReplyFault::NoService() {
    return "I can't answer: no completion service is set. Set openai.endpoint or openai.organizationID, or openai.provider "
           "\"local\".";
}

std::string ReplyFault::AddressRefused() {
    return "I can't answer: my service address is refused (a key goes only over https://, or http:// to this machine). "
           "Check openai.endpoint.";
}

std::string ReplyFault::FromRequest(const engine::WebRequest& request, int timeoutSeconds) {
    if (request.timedOut())
        return "I can't answer: the completion service gave no answer within " + std::to_string(timeoutSeconds) +
               " seconds. Try again, or raise openai.timeoutSeconds.";
    const long code = request.responseCode();
    if (request.result() == engine::WebResult::DataProcessingError) return "I can't answer: the completion service's answer was too large.";
    if (code == 401 || code == 403)
        return "I can't answer: the completion service refused my key (HTTP " + std::to_string(code) + "). Check openai.apiKey.";
    if (code == 404)
        return "I can't answer: the completion service has no such model (HTTP 404). Check openai.deploy or openai.model.";
    if (code == 429) return "I can't answer: the completion service is busy or out of quota (HTTP 429). Try again later.";
    if (code >= 400)
        return "I can't answer: the completion service failed (HTTP " + std::to_string(code) + "). Try again later.";
    return "I can't answer: the completion service cannot be reached. Is it running? Check openai.endpoint.";
}

std::string ReplyFault::Unreadable() { return "I can't answer: the completion service's answer could not be read."; }

std::string ReplyFault::Local(const engine::Error& error) {
    switch (error.kind) {
    case engine::ErrorKind::Unavailable:
        return "I can't answer: my local model is not downloaded and the model hub cannot be reached. Connect, or set "
               "local.model to a .gguf file.";
    case engine::ErrorKind::Cancelled: return "I can't answer: the local model's download was cancelled. Send again to fetch it.";
    case engine::ErrorKind::NotFound:
        return "I can't answer: my local model was not found. Check local.model.";
    default: return "I can't answer: my local model failed (" + error.text + "). Check local.model.";
    }
}

std::string ReplyFault::NoPictureService() {
    return "I can't draw: no picture service is set. Set openai.imageEndpoint.";
}

std::string ReplyFault::PictureFailed(int coins) {
    return "I couldn't draw that picture; your " + std::to_string(coins) + " coins are back.";
}

}  // namespace Scripts::NPC
