#pragma once
// The documents of this device, for a game with no Firebase project: one JSON file per document
// under the given folder (the data folder's "cloud" folder, apart from the settings store), in
// the same typed encoding Cloud Firestore uses. The public game document is read only and comes
// from the cloud settings. A write goes to a new file that then replaces the old one, so a
// failed write leaves the earlier document whole.
#include <filesystem>

#include "platform/cloud/CloudSettings.h"
#include "platform/cloud/DocumentStore.h"

namespace platform::cloud {

class LocalDocumentStore : public DocumentStore {
public:
    LocalDocumentStore(std::filesystem::path folder, CloudSettings settings);

    engine::Task<std::optional<DocumentFields>> Get(const std::string& collection, const std::string& id) override;
    engine::Task<engine::Unit> Set(const std::string& collection, const std::string& id, DocumentFields fields) override;
    engine::Task<engine::Unit> Delete(const std::string& collection, const std::string& id) override;

    std::filesystem::path DocumentFile(const std::string& collection, const std::string& id) const;

private:
    static bool ReadOnly(const std::string& collection) { return collection == "public"; }

    std::filesystem::path folder_;
    CloudSettings settings_;
};

}  // namespace platform::cloud
