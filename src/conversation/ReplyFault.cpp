/*
 * Turns each kind of failure into one line of chat text, with a remedy where there is one. The
 * functions keep no state and only build strings; logging and refunds are left to the caller. A
 * failed request is sorted by the first test that matches, so the order of the tests is part of
 * the result.
 */
#include "src/conversation/ReplyFault.h"

namespace Scripts::NPC {

std::string ReplyFault::NoService() {
    return "I can't answer: no completion service is set. Set openai.endpoint or openai.organizationID.";
}

std::string ReplyFault::AddressRefused() {
    return "I can't answer: my service address is refused (a key goes only over https://, or http:// to this machine). "
           "Check openai.endpoint.";
}

std::string ReplyFault::FromRequest(const engine::WebRequest& request, int timeoutSeconds) {
    // Tested first, or a time-out would be described by its status code or as an unreachable
    // service.
    if (request.timedOut())
        return "I can't answer: the completion service gave no answer within " + std::to_string(timeoutSeconds) +
               " seconds. Try again, or raise openai.timeoutSeconds.";
    const long code = request.responseCode();
    // Must come before the status tests: an oversized answer may carry code 200, which none of
    // them catches, and would end up as "cannot be reached".
    if (request.result() == engine::WebResult::DataProcessingError) return "I can't answer: the completion service's answer was too large.";
    if (code == 401 || code == 403)
        return "I can't answer: the completion service refused my key (HTTP " + std::to_string(code) + "). Check openai.apiKey.";
    if (code == 404)
        return "I can't answer: the completion service has no such model (HTTP 404). Check openai.deploy or openai.model.";
    if (code == 429) return "I can't answer: the completion service is busy or out of quota (HTTP 429). Try again later.";
    // Takes what the tests above left over, such as 400 or 500; moved higher, it would swallow
    // 401, 403, 404 and 429.
    if (code >= 400)
        return "I can't answer: the completion service failed (HTTP " + std::to_string(code) + "). Try again later.";
    // Any code below 400 lands here, even 200, so pass only requests that have failed.
    return "I can't answer: the completion service cannot be reached. Is it running? Check openai.endpoint.";
}

std::string ReplyFault::Unreadable() { return "I can't answer: the completion service's answer could not be read."; }

std::string ReplyFault::Local(const engine::Error& error) {
    // The local model's own reasons are written for the player already; only the remedy is added.
    std::string line = "I can't answer: " + error.text;
    // Closes the reason before a remedy follows: "no model" becomes "no model." and then the
    // advice.
    if (!line.empty() && line.back() != '.' && line.back() != ')') line += '.';
    // The match is on the error's wording, case included, so rewording a memory error changes
    // whether this advice appears.
    if (error.kind == engine::ErrorKind::Unavailable && error.text.find("memory") == std::string::npos)
        line += " Connect to the internet, or set local.model to a .gguf file.";
    else if (error.kind == engine::ErrorKind::Cancelled)
        line += " Send again to try once more.";
    return line;
}

std::string ReplyFault::NoPictureService() {
    return "I can't draw: no picture service is set. Set openai.imageEndpoint.";
}

// This only words the refund; the caller must have returned the coins.
std::string ReplyFault::PictureFailed(int coins) {
    return "I couldn't draw that picture; your " + std::to_string(coins) + " coins are back.";
}

}  // namespace Scripts::NPC
