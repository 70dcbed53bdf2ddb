#pragma once
// The services scene 1 is built with in a test (the program builds its own in app/Program.cpp):
// this device's accounts, records and backups under the test's data folder, as a program without
// a Firebase project has them; the desktop promotional videos; a gallery that keeps saved
// pictures in memory; the default settings; no program voice (the fallback voice speaks with
// whatever speech engine the test made current); and the automation hooks, through which tests
// drive the game as scripts do. A test that made a signed-in player's cloud current (LocalCloud,
// as the program makes its cloud current) builds the scene with that cloud instead. It owns the
// rest and must outlive the scenes built with them.
#include <filesystem>

#include "app/scenes/GameServices.h"
#include "platform/ads/DesktopPromoAdClient.h"
#include "platform/cloud/AuthTokenSource.h"
#include "platform/cloud/CloudSettings.h"
#include "platform/cloud/DocumentStore.h"
#include "platform/cloud/FileStore.h"
#include "platform/cloud/IdTokenSource.h"
#include "platform/cloud/LocalAuthService.h"
#include "platform/cloud/LocalDocumentStore.h"
#include "platform/cloud/LocalFileStore.h"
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

    app::GameServices services() {
        app::GameServices services;
        services.auth = &auth;
        if (platform::cloud::IdTokenSource* signedIn = platform::cloud::IdTokenSource::Current()) {
            services.account = signedIn;
            services.documents = platform::cloud::DocumentStore::Current();
            services.files = platform::cloud::FileStore::Current();
        } else {
            services.account = &account;
            services.documents = &documents;
            services.files = &files;
        }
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
};

}  // namespace testing_support
