/*
 * Runs single HTTP exchanges through libcurl and works out where a redirect leads and whether a
 * token may go there. Perform gives curl three callbacks that share one Exchange: OnHeader records
 * status and headers, OnBody relies on that status to drop, pass on or keep the bytes, and
 * OnProgress lets the caller cancel. A callback that stops the transfer writes its outcome first,
 * and Perform keeps it when curl then returns an error code. The URL helpers are plain string
 * functions; TokenMayGoTo expects the form that Origin produces.
 */
#include "platform/models/HubHttp.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <mutex>

#include <curl/curl.h>


namespace platform::models {

namespace {

// Bounds what OnBody keeps in memory when the request has no onBody: 1,048,576 bytes.
constexpr size_t kMaxKeptBody = 1 << 20;

// Every byte but the unreserved letters, digits and "-_.~" as %XX.
std::string Encode(std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    // Read as unsigned char, since a negative value would break both isalnum and the shift used as
    // an index.
    for (unsigned char c : text) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            // High half first, then low: "/" is 0x2F, so 2 and 15 give "%2F".
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

// curl's global setup has to be finished before any handle is used; call_once makes other threads
// wait until it is.
void InitCurlOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

std::string_view Trim(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
    return text;
}

bool SameName(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// Loopback addresses never go through a proxy, as for the engine's own web requests.
std::string NoProxyList() {
    std::string list = "localhost,127.0.0.1,::1";
    // The first variable that is set and not empty wins, lower case before upper; the two are not
    // merged.
    for (const char* name : {"no_proxy", "NO_PROXY"}) {
        if (const char* value = std::getenv(name); value && *value) {
            // curl takes "*" as "every host" only when it is the whole list, so it cannot be
            // appended.
            if (std::string_view(value) == "*") return "*";
            list += ",";
            list += value;
            break;
        }
    }
    return list;
}

// Borrows the request and response of one Perform call and must not outlive it.
struct Exchange {
    const HubRequest* request;
    HubResponse* response;
    bool redirecting = false;
};

// curl hands over one header line at a time, status lines included.
size_t OnHeader(char* data, size_t size, size_t count, void* user) {
    auto* exchange = static_cast<Exchange*>(user);
    const std::string_view line = Trim(std::string_view(data, size * count));
    if (line.starts_with("HTTP/")) {
        // One transfer can bring several answers, such as an interim 100 before the final one; a
        // new status line drops the headers of the one before.
        exchange->response->headers.clear();
        const size_t space = line.find(' ');
        // Takes the three characters after the first space: "HTTP/1.1 206 Partial Content" gives
        // 206. A line without a space gives 0.
        exchange->response->status = space == std::string_view::npos ? 0 : std::atol(std::string(line.substr(space + 1, 3)).c_str());
        exchange->redirecting = exchange->response->status >= 300 && exchange->response->status < 400;
    } else if (const size_t colon = line.find(':'); colon != std::string_view::npos && colon > 0) {
        exchange->response->headers.emplace_back(std::string(Trim(line.substr(0, colon))),
                                                 std::string(Trim(line.substr(colon + 1))));
    }
    return size * count;
}

size_t OnBody(char* data, size_t size, size_t count, void* user) {
    auto* exchange = static_cast<Exchange*>(user);
    const size_t bytes = size * count;
    // The body of a redirect is reported as consumed, so the transfer still ends normally but the
    // caller's file never receives it.
    if (exchange->redirecting) return bytes;
    if (exchange->request->onBody) {
        if (!exchange->request->onBody(exchange->response->status, std::string_view(data, bytes))) {
            exchange->response->outcome = HubResponse::Outcome::WriteFailed;
            // Taking fewer bytes than offered makes curl end the transfer with an error.
            return 0;
        }
        return bytes;
    }
    auto& body = exchange->response->body;
    // With 1,048,570 bytes kept and 100 arriving, 6 are appended. The rest is dropped, yet the
    // full count is returned so that the transfer goes on.
    body.append(data, std::min(bytes, kMaxKeptBody - std::min(body.size(), kMaxKeptBody)));
    return bytes;
}

int OnProgress(void* user, curl_off_t, curl_off_t now, curl_off_t, curl_off_t) {
    auto* exchange = static_cast<Exchange*>(user);
    if (!exchange->request->onProgress) return 0;
    if (exchange->request->onProgress(static_cast<std::uint64_t>(now))) return 0;
    exchange->response->outcome = HubResponse::Outcome::Cancelled;
    // A nonzero result makes curl abort.
    return 1;
}

}  // namespace

std::string HubResponse::Header(std::string_view name) const {
    for (const auto& [n, v] : headers)
        if (SameName(n, name)) return v;
    return {};
}

// Uses a fresh handle for each call, so calls on different threads share no transfer state. Blocks
// until the exchange ends; an HTTP error such as 404 still counts as Answered, so callers must
// look at status too.
HubResponse Perform(const HubRequest& request) {
    InitCurlOnce();
    HubResponse response;
    CURL* curl = curl_easy_init();
    if (!curl) {
        response.error = "cannot start a transfer";
        return response;
    }
    Exchange exchange{&request, &response};
    char errorBuffer[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(curl, CURLOPT_URL, request.url.c_str());
    // Keeps curl from using signals for timeouts, which do not mix with worker threads.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorBuffer);
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    const std::string noProxy = NoProxyList();
    curl_easy_setopt(curl, CURLOPT_NOPROXY, noProxy.c_str());
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, OnHeader);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, &exchange);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, OnBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &exchange);
    // curl leaves the progress callback off unless this is 0.
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, OnProgress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &exchange);
    if (request.timeoutSeconds > 0) curl_easy_setopt(curl, CURLOPT_TIMEOUT, request.timeoutSeconds);
    if (request.connectTimeoutSeconds > 0) curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, request.connectTimeoutSeconds);
    if (request.stallSeconds > 0) {
        // Together these end a transfer that stays below 1 byte per second for stallSeconds,
        // however long a steady download takes.
        curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
        curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, request.stallSeconds);
    }
    // Without this curl would wait for a body that a HEAD answer does not have.
    if (request.method == "HEAD") curl_easy_setopt(curl, CURLOPT_NOBODY, 1L);
    else curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
    // curl keeps only the pointer, so the list is freed after the transfer.
    curl_slist* headers = nullptr;
    for (const auto& header : request.headers) headers = curl_slist_append(headers, header.c_str());
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);

    const CURLcode code = curl_easy_perform(curl);
    if (code == CURLE_OK) {
        response.outcome = HubResponse::Outcome::Answered;
    } else if (response.outcome != HubResponse::Outcome::Cancelled &&
               response.outcome != HubResponse::Outcome::WriteFailed) {
        response.outcome = HubResponse::Outcome::Failed;
        // The stall limit reports as CURLE_OPERATION_TIMEDOUT too, so a stalled download counts as
        // cut short.
        response.cutShort = code == CURLE_PARTIAL_FILE || code == CURLE_RECV_ERROR || code == CURLE_OPERATION_TIMEDOUT;
        response.error = errorBuffer[0] ? std::string(errorBuffer) : std::string(curl_easy_strerror(code));
    }
    curl_slist_free_all(headers);
    curl_easy_cleanup(curl);
    return response;
}

std::string Origin(std::string_view url) {
    const size_t schemeEnd = url.find("://");
    if (schemeEnd == std::string_view::npos) return {};
    std::string scheme(url.substr(0, schemeEnd));
    std::string_view rest = url.substr(schemeEnd + 3);
    rest = rest.substr(0, rest.find_first_of("/?#"));
    // Drops a user name and password, so they neither reach the result nor pass for the host.
    if (const size_t at = rest.rfind('@'); at != std::string_view::npos) rest.remove_prefix(at + 1);
    std::string host(rest);
    std::transform(scheme.begin(), scheme.end(), scheme.begin(), [](unsigned char c) { return std::tolower(c); });
    std::transform(host.begin(), host.end(), host.begin(), [](unsigned char c) { return std::tolower(c); });
    const size_t bracket = host.rfind(']');
    const size_t colon = host.rfind(':');
    // Colons inside an IPv6 address are not a port: in "[::1]" the last colon comes before the
    // bracket, in "[::1]:8080" after it.
    const bool hasPort = colon != std::string::npos && (bracket == std::string::npos || colon > bracket);
    if (!hasPort) host += scheme == "https" ? ":443" : ":80";
    return scheme + "://" + host;
}

// Relies on Origin's lower case and filled-in port: the colon closing each local prefix keeps a
// longer host name that merely begins with "localhost" from matching.
bool TokenMayGoTo(std::string_view origin) {
    if (origin.starts_with("https://")) return true;
    for (const char* local : {"http://127.0.0.1:", "http://localhost:", "http://[::1]:"})
        if (origin.starts_with(local)) return true;
    return false;
}

std::string ResolveLocation(std::string_view base, std::string_view location) {
    if (location.find("://") != std::string_view::npos) return std::string(location);
    // Keeps only the base's scheme and its colon, as the location brings its own host.
    if (location.starts_with("//")) return std::string(base.substr(0, base.find("://") + 1)) + std::string(location);
    const size_t schemeEnd = base.find("://");
    // The search starts behind "://", whose slashes would otherwise be taken for the path.
    const size_t pathStart = schemeEnd == std::string_view::npos ? 0 : base.find('/', schemeEnd + 3);
    const std::string_view root = base.substr(0, pathStart == std::string_view::npos ? base.size() : pathStart);
    if (location.starts_with("/")) return std::string(root) + std::string(location);
    std::string_view path = base.substr(root.size());
    path = path.substr(0, path.find_first_of("?#"));
    const size_t lastSlash = path.rfind('/');
    // Replaces what follows the last slash: base path "/a/b?x=1" with "c" gives "/a/c". A base
    // without a path gets a "/" put in between.
    return std::string(root) + std::string(path.substr(0, lastSlash == std::string_view::npos ? 0 : lastSlash + 1)) +
           (lastSlash == std::string_view::npos ? "/" : "") + std::string(location);
}

std::string EncodeComponent(std::string_view text) { return Encode(text); }

std::string EncodePath(std::string_view path) {
    std::string encoded;
    size_t start = 0;
    while (true) {
        const size_t slash = path.find('/', start);
        // Encodes piece by piece: "en/a b.onnx" becomes "en/a%20b.onnx".
        encoded += Encode(path.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start));
        if (slash == std::string_view::npos) break;
        encoded += '/';
        start = slash + 1;
    }
    return encoded;
}

}  // namespace platform::models
