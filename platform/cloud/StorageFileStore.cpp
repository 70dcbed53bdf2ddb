/*
 * Turns each file operation into an authenticated REST call and completes its task from the
 * answer. Each operation makes a TaskSource, takes its task, rejects a bad path at once, then
 * gives CloudCall::Send a function that builds the request and another that reads the answer. Both
 * functions hold copies of what they need, so the caller's path may go away while the call is
 * under way. Describe turns unexpected statuses into errors, and objects_ is the address prefix
 * the requests share.
 */
#include "platform/cloud/StorageFileStore.h"

#include "engine/core/OutsideJson.h"

#include <utility>

#include "platform/cloud/CloudCall.h"
#include "platform/cloud/UrlPath.h"

#include <nlohmann/json.hpp>

namespace platform::cloud {

namespace {

// The storage service takes the token under its own scheme word.
constexpr const char* kScheme = "Firebase";

// Status 0 carries no answer from the service, so the text comes from answer.error. Otherwise the
// status picks the kind: 503 is Unavailable, 403 is Refused.
engine::Error Describe(const std::string& what, const CloudAnswer& answer) {
    using engine::ErrorKind;
    if (answer.status == 0) return engine::Fail(ErrorKind::Unavailable, what + ": " + answer.error);
    const ErrorKind kind = answer.status == 404                          ? ErrorKind::NotFound
                           : answer.status == 429 || answer.status >= 500 ? ErrorKind::Unavailable
                                                                          : ErrorKind::Refused;
    return engine::Fail(kind, what + ": the service answered " + std::to_string(answer.status));
}

}  // namespace

StorageFileStore::StorageFileStore(IdTokenSource& tokens, std::string bucket, std::string emulatorHost, std::string serviceRoot)
    : tokens_(tokens) {
    // serviceRoot wins over emulatorHost, and the public service is used when both are empty. The
    // root must come without a trailing slash, as "/v0" is added below: bucket "demo" gives a
    // prefix ending in "/v0/b/demo/o".
    std::string base = !serviceRoot.empty()    ? std::move(serviceRoot)
                       : !emulatorHost.empty() ? "http://" + emulatorHost
                                               : std::string("https://firebasestorage.googleapis.com");
    objects_ = base + "/v0/b/" + UrlPath::Segment(bucket) + "/o";
}

// The path "pics/a.jpg" ends as "/o/pics%2Fa.jpg"; a bare slash would split the name into further
// path segments.
std::string StorageFileStore::ObjectUrl(const std::string& path) const { return objects_ + "/" + UrlPath::Segment(path); }

engine::Task<engine::Unit> StorageFileStore::Upload(const std::string& path, std::string bytes) {
    engine::TaskSource<engine::Unit> source;
    auto task = source.GetTask();
    if (!ValidPath(path)) {
        source.SetError(engine::ErrorKind::Invalid, "file upload: not a valid file name");
        return task;
    }
    const std::string what = "uploading " + path;
    // Shared and constant, so copies of the request function use one buffer and each call of it
    // builds a fresh request from the same bytes.
    auto body = std::make_shared<const std::string>(std::move(bytes));
    // An upload names its object in the query, not in the path as ObjectUrl does.
    CloudCall::Send(tokens_, kScheme,
                    [url = objects_ + "?uploadType=media&name=" + UrlPath::Segment(path), body] {
                        auto request = engine::WebRequest::Post(url, *body);
                        request->SetRequestHeader("Content-Type", "application/octet-stream");
                        return request;
                    },
                    [source, what](CloudAnswer answer) mutable {
                        if (answer.status != 200) {
                            source.SetError(Describe(what, answer));
                            return;
                        }
                        // The service answers with the stored object's description.
                        const auto json = engine::OutsideJson::Parse(answer.body);
                        // A 200 alone is not taken as proof of the upload: the body must also
                        // parse as a JSON object with a name.
                        if (!json || !json->is_object() || !json->contains("name")) {
                            source.SetError(engine::ErrorKind::Invalid, what + ": the answer is not an object description");
                            return;
                        }
                        source.SetResult({});
                    },
                    timeout_);
    return task;
}

engine::Task<std::optional<std::string>> StorageFileStore::Download(const std::string& path, std::size_t maxBytes) {
    engine::TaskSource<std::optional<std::string>> source;
    auto task = source.GetTask();
    if (!ValidPath(path)) {
        source.SetError(engine::ErrorKind::Invalid, "file download: not a valid file name");
        return task;
    }
    const std::string what = "downloading " + path;
    CloudCall::Send(tokens_, kScheme, [url = ObjectUrl(path) + "?alt=media"] { return engine::WebRequest::Get(url); },
                    [source, what, maxBytes](CloudAnswer answer) mutable {
                        // Tested before the general check, because Describe would turn 404 into a
                        // NotFound error, while a missing file is an empty result here.
                        if (answer.status == 404) {
                            source.SetResult(std::nullopt);
                            return;
                        }
                        if (answer.status != 200) {
                            source.SetError(Describe(what, answer));
                            return;
                        }
                        // A body of exactly maxBytes passes; a larger one is refused whole, not
                        // cut short.
                        if (answer.body.size() > maxBytes) {
                            source.SetError(engine::ErrorKind::Invalid, what + ": the file is larger than " + std::to_string(maxBytes) + " bytes");
                            return;
                        }
                        source.SetResult(std::optional<std::string>(std::move(answer.body)));
                    },
                    timeout_);
    return task;
}

engine::Task<engine::Unit> StorageFileStore::Delete(const std::string& path) {
    engine::TaskSource<engine::Unit> source;
    auto task = source.GetTask();
    if (!ValidPath(path)) {
        source.SetError(engine::ErrorKind::Invalid, "file deletion: not a valid file name");
        return task;
    }
    const std::string what = "deleting " + path;
    CloudCall::Send(tokens_, kScheme,
                    [url = ObjectUrl(path)] { return std::make_unique<engine::WebRequest>(url, "DELETE"); },
                    [source, what](CloudAnswer answer) mutable {
                        // Either 204 or 200 counts as done. A 404 goes to Describe and fails as
                        // NotFound, as a missing file does in LocalFileStore::Delete.
                        if (answer.status != 204 && answer.status != 200) {
                            source.SetError(Describe(what, answer));
                            return;
                        }
                        source.SetResult({});
                    },
                    timeout_);
    return task;
}

}  // namespace platform::cloud
