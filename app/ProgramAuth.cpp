/*
 * Chooses the account service from the firebase settings, adds Google sign-in when that service
 * accepts its tokens, and makes both current through pointers the object owns. The service has to
 * exist first, since it is asked which providers it supports.
 */
#include "app/ProgramAuth.h"

#include "engine/core/Log.h"
#include "engine/resources/Paths.h"
#include "platform/cloud/FirebaseAuthService.h"
#include "platform/cloud/LocalAuthService.h"
#include "platform/signin/DesktopGoogleSignIn.h"

namespace app {

ProgramAuth::ProgramAuth(const platform::cloud::FirebaseSettings& firebase, const platform::signin::GoogleSettings& google) {
    if (firebase.present) {
        // A failed check only logs a warning; the Firebase service is still created, so service()
        // has an object to return in every case.
        if (auto usable = firebase.Check(); !usable)
            engine::LogWarning("firebase: " + usable.error().text + "; nobody can sign in in this run");
        else if (!firebase.authEmulatorHost.empty())
            engine::Log("firebase: accounts on the emulator at " + firebase.authEmulatorHost);
        service_ = std::make_unique<platform::cloud::FirebaseAuthService>(firebase, engine::Paths::DataDir() / "firebase");
    } else {
        service_ = std::make_unique<platform::cloud::LocalAuthService>(engine::Paths::DataDir() / "cloud" / "auth");
    }
    // Google's ID tokens are only of use to an account service that takes them.
    if (google.Configured() && service_->SupportsProvider(platform::cloud::AuthCredential::kGoogle)) {
        google_ = std::make_unique<platform::signin::DesktopGoogleSignIn>(google);
        platform::signin::GoogleSignIn::SetCurrent(google_.get());
    } else if (google.Configured()) {
        engine::LogWarning("google: Google sign-in needs a Firebase project (the firebase section); only guests can play");
    }
    platform::cloud::AuthService::SetCurrent(service_.get());
}

ProgramAuth::~ProgramAuth() {
    // Runs before the members are destroyed, so the current pointers are cleared while their
    // objects still exist. Without a Google client google_ is null, and the next comparison then
    // matches only an already empty current pointer.
    if (platform::cloud::AuthService::Current() == service_.get()) platform::cloud::AuthService::SetCurrent(nullptr);
    if (platform::signin::GoogleSignIn::Current() == google_.get()) platform::signin::GoogleSignIn::SetCurrent(nullptr);
}

}  // namespace app
