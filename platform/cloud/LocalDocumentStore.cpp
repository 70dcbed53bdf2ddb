/*
 * Stores each document as a JSON file at documents/collection/id.json, encoded and decoded by
 * FirestoreValue, with LocalFiles doing the disk work. Names are checked before a path is built,
 * and writes and deletions in the read-only collection are refused before the disk is touched.
 * Disk errors keep their kind and gain the document's name in the text.
 */
#include "platform/cloud/LocalDocumentStore.h"


#include <utility>

#include "platform/cloud/FirestoreValue.h"
#include "platform/cloud/LocalFiles.h"
#include "platform/cloud/UrlPath.h"

namespace platform::cloud {

LocalDocumentStore::LocalDocumentStore(std::filesystem::path folder, CloudSettings settings)
    : folder_(std::move(folder)), settings_(std::move(settings)) {}

// Both names are percent-encoded so that a slash cannot split them into further folders; an id of
// "a b" becomes "a%20b.json". The names are not checked here: Get, Set and Delete call ValidId
// first.
std::filesystem::path LocalDocumentStore::DocumentFile(const std::string& collection, const std::string& id) const {
    return folder_ / "documents" / UrlPath::Segment(collection) / (UrlPath::Segment(id) + ".json");
}

engine::Task<std::optional<DocumentFields>> LocalDocumentStore::Get(const std::string& collection, const std::string& id) {
    using Value = std::optional<DocumentFields>;
    if (!ValidId(collection) || !ValidId(id)) return engine::FromError<Value>(engine::ErrorKind::Invalid, "document read: not a valid document name");
    // Answered from the settings without looking at the disk; other ids in this collection are
    // looked up as files.
    if (collection == "public" && id == "Game") return engine::FromResult<Value>(settings_.PublicGameDocument());
    const auto file = DocumentFile(collection, id);
    auto bytes = LocalFiles::Read(file);
    if (!bytes) {
        // A missing document is a successful read with an empty value; only other disk errors fail
        // the task.
        if (bytes.error().kind == engine::ErrorKind::NotFound) return engine::FromResult<Value>(std::nullopt);
        return engine::FromError<Value>(bytes.error().kind, "reading document " + collection + "/" + id + ": " + bytes.error().text);
    }
    // Bytes that do not decode fail the read, so a damaged file does not pass for a missing
    // document.
    auto fields = FirestoreValue::ReadDocument(*bytes);
    if (!fields)
        return engine::FromError<Value>(fields.error().kind, "reading document " + collection + "/" + id + ": " + file.string() + " " + fields.error().text);
    return engine::FromResult<Value>(std::move(*fields));
}

engine::Task<engine::Unit> LocalDocumentStore::Set(const std::string& collection, const std::string& id, DocumentFields fields) {
    if (!ValidId(collection) || !ValidId(id)) return engine::FromError<engine::Unit>(engine::ErrorKind::Invalid, "document write: not a valid document name");
    if (ReadOnly(collection)) return engine::FromError<engine::Unit>(engine::ErrorKind::Refused, "writing document " + collection + "/" + id + ": read only");
    // Replaces the whole document: earlier fields that are not in the given set are gone
    // afterwards, with no merging.
    auto written = LocalFiles::Replace(DocumentFile(collection, id), FirestoreValue::EncodeDocument(fields).dump());
    if (!written) return engine::FromError<engine::Unit>(written.error().kind, "writing document " + collection + "/" + id + ": " + written.error().text);
    return engine::FromResult(engine::Unit{});
}

engine::Task<engine::Unit> LocalDocumentStore::Delete(const std::string& collection, const std::string& id) {
    if (!ValidId(collection) || !ValidId(id)) return engine::FromError<engine::Unit>(engine::ErrorKind::Invalid, "document deletion: not a valid document name");
    if (ReadOnly(collection)) return engine::FromError<engine::Unit>(engine::ErrorKind::Refused, "deleting document " + collection + "/" + id + ": read only");
    // Like the cloud's, deleting a document that is not there succeeds.
    auto removed = LocalFiles::Remove(DocumentFile(collection, id));
    if (!removed && removed.error().kind != engine::ErrorKind::NotFound)
        return engine::FromError<engine::Unit>(removed.error().kind, "deleting document " + collection + "/" + id + ": " + removed.error().text);
    return engine::FromResult(engine::Unit{});
}

}  // namespace platform::cloud
