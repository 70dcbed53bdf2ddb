#pragma once
// The cloud's document database as the game uses it: documents named by a collection and an id,
// read, written whole (every earlier field replaced) and deleted. Two implementations: Cloud
// Firestore over its REST API, and the documents of this device when no project is configured.
// Every task completes on the main thread; a failure's text is fit for one log line.
#include <optional>
#include <string>

#include "engine/core/Task.h"
#include "platform/cloud/DocumentFields.h"

namespace platform::cloud {

class DocumentStore {
public:
    virtual ~DocumentStore() = default;

    // The document's fields, or none when there is no such document.
    virtual engine::Task<std::optional<DocumentFields>> Get(const std::string& collection, const std::string& id) = 0;
    virtual engine::Task<engine::Unit> Set(const std::string& collection, const std::string& id, DocumentFields fields) = 0;
    virtual engine::Task<engine::Unit> Delete(const std::string& collection, const std::string& id) = 0;

    // Collection and document ids are one path segment each: no slash, not "." or "..", not empty.
    static bool ValidId(const std::string& id);

    // The store the running program keeps its records in; none in a scene built without one.
    static DocumentStore* Current();
    static void SetCurrent(DocumentStore* store);
};

}  // namespace platform::cloud
