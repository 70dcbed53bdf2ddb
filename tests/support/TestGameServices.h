#pragma once
// The services scene 1 is built with in a test (the program builds its own in app/Program.cpp):
// this device's accounts, records and backups under the test's data folder, as a program without
// a Firebase project has them; the desktop promotional videos; a gallery that keeps saved
// pictures in memory; the default settings; no program voice (the fallback voice speaks with
// whatever speech engine the test made current); and the automation hooks, through which tests
// drive the game as scripts do. It owns them all and must outlive the scenes built with them.
#include <filesystem>

#include "app/scenes/GameServices.h"
#include "platform/ads/DesktopPromoAdClient.h"
#include "platform/cloud/AuthTokenSource.h"
#include "platform/cloud/CloudSettings.h"
#include "platform/cloud/LocalAuthService.h"
#include "platform/cloud/LocalDocumentStore.h"
#include "platform/cloud/LocalFileStore.h"
#include "tests/support/LocalCloud.h"
#include "tests/support/RecordingGallery.h"

namespace testing_support {

class TestGameServices {
public:
    explicit TestGameServices(const std::filesystem::path& dataDir)
        : auth(dataDir / "cloud" / "auth"),
          account(auth),
          documents(dataDir / "cloud", platform::cloud::CloudSettings{}),
          files(dataDir / "cloud"),
          ads(platform::ads::AdsSettings{}.desktopPromo) {}
    TestGameServices(const TestGameServices&) = delete;
    TestGameServices& operator=(const TestGameServices&) = delete;

    // The record and backups of a signed-in player instead of this device's guest stores (for the
    // scenes built from now on).
    void UseCloud(LocalCloud& signedIn) { cloud_ = &signedIn; }

    app::GameServices services() {
        app::GameServices services;
        services.auth = &auth;
        services.account = cloud_ ? static_cast<platform::cloud::IdTokenSource*>(cloud_) : &account;
        services.documents = cloud_ ? &cloud_->documents : static_cast<platform::cloud::DocumentStore*>(&documents);
        services.files = cloud_ ? &cloud_->files : static_cast<platform::cloud::FileStore*>(&files);
        services.ads = &ads;
        services.gallery = &gallery;
        services.automation = true;
        return services;
    }

    platform::cloud::LocalAuthService auth;
    platform::cloud::AuthTokenSource account;
    platform::cloud::LocalDocumentStore documents;
    platform::cloud::LocalFileStore files;
    platform::ads::DesktopPromoAdClient ads;
    RecordingGallery gallery;

private:
    LocalCloud* cloud_ = nullptr;
};

}  // namespace testing_support
