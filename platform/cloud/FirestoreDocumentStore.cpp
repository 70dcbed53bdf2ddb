/*
 * Reads, writes and deletes single documents over HTTP, one request for each call. Each method
 * checks both names, builds a description for its errors, and gives CloudCall a function that
 * makes the request and another that takes the answer. The second completes the task, using
 * FirestoreValue for the document's JSON and Describe for a failing status. Apart from the token
 * source, the address root and the timeout, the store holds no state, so calls do not depend on
 * one another.
 */
#include "platform/cloud/FirestoreDocumentStore.h"

#include <utility>

#include "engine/core/OutsideJson.h"
#include "engine/core/Log.h"
#include "platform/cloud/CloudCall.h"
#include "platform/cloud/FirestoreValue.h"
#include "platform/cloud/UrlPath.h"

namespace platform::cloud {

namespace {

// Sorts a failure by whether trying later may help: no answer, 429 and 500 upwards are
// Unavailable, so 503 is, while 403 is Refused. Only the status goes into the text, not the body,
// which keeps it to one short line.
engine::Error Describe(const std::string& what, const CloudAnswer& answer) {
    using engine::ErrorKind;
    if (answer.status == 0) return engine::Fail(ErrorKind::Unavailable, what + ": " + answer.error);
    const ErrorKind kind = answer.status == 404                          ? ErrorKind::NotFound
                           : answer.status == 429 || answer.status >= 500 ? ErrorKind::Unavailable
                                                                          : ErrorKind::Refused;
    return engine::Fail(kind, what + ": the service answered " + std::to_string(answer.status));
}

}  // namespace

// The token source is kept by reference and must outlive the store.
FirestoreDocumentStore::FirestoreDocumentStore(IdTokenSource& tokens, std::string projectId, std::string emulatorHost,
                                               std::string serviceRoot)
    : tokens_(tokens) {
    // A given service root wins over the emulator, and the emulator over the real service. None of
    // them should end in a slash, because the path added below starts with one.
    std::string base = !serviceRoot.empty()    ? std::move(serviceRoot)
                       : !emulatorHost.empty() ? "http://" + emulatorHost
                                               : std::string("https://firestore.googleapis.com");
    // For project "demo" this ends in "/v1/projects/demo/databases/(default)/documents/". The
    // closing slash lets DocumentUrl append the collection directly.
    root_ = base + "/v1/projects/" + UrlPath::Segment(projectId) + "/databases/(default)/documents/";
}

// Collection "players" and id "p1" add "players/p1" to the root. Each name is encoded by itself,
// so the slash between them is the only one that separates.
std::string FirestoreDocumentStore::DocumentUrl(const std::string& collection, const std::string& id) const {
    return root_ + UrlPath::Segment(collection) + "/" + UrlPath::Segment(id);
}

engine::Task<std::optional<DocumentFields>> FirestoreDocumentStore::Get(const std::string& collection, const std::string& id) {
    engine::TaskSource<std::optional<DocumentFields>> source;
    // The task is taken here so that every path can return it, including the early one whose error
    // is already set.
    auto task = source.GetTask();
    // Checked before the address is built, since a name with a slash, such as "a/b", would point
    // to another place in the database.
    if (!ValidId(collection) || !ValidId(id)) {
        source.SetError(engine::ErrorKind::Invalid, "document read: not a valid document name");
        return task;
    }
    const std::string what = "reading document " + collection + "/" + id;
    // The address is captured by value because the request may be made after this method has
    // returned.
    CloudCall::Send(tokens_, "Bearer", [url = DocumentUrl(collection, id)] { return engine::WebRequest::Get(url); },
                    [source, what](CloudAnswer answer) mutable {
                        // For a read, a missing document is a result and not a failure. This test
                        // has to come before the next one, where Describe would turn 404 into a
                        // NotFound error.
                        if (answer.status == 404) {
                            source.SetResult(std::nullopt);
                            return;
                        }
                        if (answer.status != 200) {
                            source.SetError(Describe(what, answer));
                            return;
                        }
                        auto fields = FirestoreValue::ReadDocument(answer.body);
                        if (!fields) {
                            // The reader's text has no subject, so "the answer " is put in front,
                            // giving "the answer is not a document (...)".
                            source.SetError(fields.error().kind, what + ": the answer " + fields.error().text);
                            return;
                        }
                        source.SetResult(std::move(*fields));
                    },
                    timeout_);
    return task;
}

// The fields given must be the complete document: a field left out is gone after the write. To
// change one field, read the document, alter it and write all of it back.
engine::Task<engine::Unit> FirestoreDocumentStore::Set(const std::string& collection, const std::string& id, DocumentFields fields) {
    engine::TaskSource<engine::Unit> source;
    auto task = source.GetTask();
    if (!ValidId(collection) || !ValidId(id)) {
        source.SetError(engine::ErrorKind::Invalid, "document write: not a valid document name");
        return task;
    }
    const std::string what = "writing document " + collection + "/" + id;
    // A PATCH without a field mask replaces the whole document, or makes it.
    std::string body = FirestoreValue::EncodeDocument(fields).dump();
    CloudCall::Send(tokens_, "Bearer",
                    [url = DocumentUrl(collection, id), body] {
                        auto request = std::make_unique<engine::WebRequest>(url, "PATCH");
                        // The body is copied and not moved, so the function makes the same request
                        // however often it is run.
                        request->SetBody(body);
                        request->SetRequestHeader("Content-Type", "application/json");
                        return request;
                    },
                    [source, what](CloudAnswer answer) mutable {
                        if (answer.status != 200) {
                            source.SetError(Describe(what, answer));
                            return;
                        }
                        // A status of 200 alone does not prove the write, as something between the
                        // game and the service may answer with a page of its own. The answer must
                        // be a JSON object, though its fields are not compared with those sent.
                        const auto json = engine::OutsideJson::Parse(answer.body);
                        if (!json || !json->is_object()) {
                            source.SetError(engine::ErrorKind::Invalid, what + ": the answer is not a document");
                            return;
                        }
                        source.SetResult({});
                    },
                    timeout_);
    return task;
}

engine::Task<engine::Unit> FirestoreDocumentStore::Delete(const std::string& collection, const std::string& id) {
    engine::TaskSource<engine::Unit> source;
    auto task = source.GetTask();
    if (!ValidId(collection) || !ValidId(id)) {
        source.SetError(engine::ErrorKind::Invalid, "document deletion: not a valid document name");
        return task;
    }
    const std::string what = "deleting document " + collection + "/" + id;
    CloudCall::Send(tokens_, "Bearer",
                    [url = DocumentUrl(collection, id)] { return std::make_unique<engine::WebRequest>(url, "DELETE"); },
                    [source, what](CloudAnswer answer) mutable {
                        // Unlike in Get, a 404 fails here, with the kind NotFound. The body of a
                        // good answer is not read.
                        if (answer.status != 200) {
                            source.SetError(Describe(what, answer));
                            return;
                        }
                        source.SetResult({});
                    },
                    timeout_);
    return task;
}

}  // namespace platform::cloud
