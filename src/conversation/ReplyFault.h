#pragma once
// The short lines a character shows in its chat when it cannot reply: what went wrong, in the
// player's words, and which setting mends it. One line per failure; the log carries the detail.
#include <string>

#include "engine/core/Result.h"
#include "engine/net/WebRequest.h"

namespace Scripts::NPC {

class ReplyFault {
public:
    // Azure without a resource name or an endpoint.
    static std::string NoService();
    // An address the key may not travel to.
    static std::string AddressRefused();
    // A completion request that ended without a usable answer (transport, time-out, HTTP status).
    static std::string FromRequest(const engine::WebRequest& request, int timeoutSeconds);
    // An answer that came but could not be read.
    static std::string Unreadable();
    // The local model could not be had or failed to generate.
    static std::string Local(const engine::Error& error);
    // Pictures without a picture service, and a picture that was paid for but not drawn.
    static std::string NoPictureService();
    static std::string PictureFailed(int coins);
};

}  // namespace Scripts::NPC
