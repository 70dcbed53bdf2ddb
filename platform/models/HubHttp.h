#pragma once
// One blocking HTTP exchange over libcurl's easy interface, for the hub downloader's worker
// threads. Redirects are never followed here: the caller decides where each hop may go and
// which headers (the token above all) travel with it.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform::models {

struct HubRequest {
    std::string method = "GET";  // GET or HEAD
    std::string url;
    std::vector<std::string> headers;  // "Name: value"
    long timeoutSeconds = 0;           // the whole exchange; 0: no bound
    long connectTimeoutSeconds = 0;
    long stallSeconds = 0;  // ends the exchange when no byte arrived for this long; 0: never
    // Receives the body of a final (not redirecting) answer; false stops the transfer. Without
    // it the body is kept in the response, up to a bound.
    std::function<bool(long status, std::string_view bytes)> onBody;
    // Runs now and then with the body bytes received so far; false cancels the transfer.
    std::function<bool(std::uint64_t received)> onProgress;
};

struct HubResponse {
    enum class Outcome { Answered, Failed, Cancelled, WriteFailed };
    Outcome outcome = Outcome::Failed;
    long status = 0;
    std::vector<std::pair<std::string, std::string>> headers;  // of the last answer
    std::string body;
    std::string error;  // why the exchange failed (curl's words)
    bool cutShort = false;  // the connection ended before the announced body did

    // The header's value (name without letter case), empty when absent.
    std::string Header(std::string_view name) const;
};

HubResponse Perform(const HubRequest& request);

// "scheme://host:port" in lower case with the default port filled in; empty for no URL.
std::string Origin(std::string_view url);
// Whether a token may travel to this origin: over https, or plain http to this machine only.
bool TokenMayGoTo(std::string_view origin);
// A Location header resolved against the URL it answered.
std::string ResolveLocation(std::string_view base, std::string_view location);
// Percent-encodes one URL part ("/" included).
std::string EncodeComponent(std::string_view text);
// Percent-encodes a file path inside a repository, keeping its "/" separators.
std::string EncodePath(std::string_view path);

}  // namespace platform::models
