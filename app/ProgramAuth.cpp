#include "app/ProgramAuth.h"

#include "engine/core/Log.h"
#include "engine/resources/Paths.h"
#include "platform/cloud/FirebaseAuthService.h"
#include "platform/cloud/LocalAuthService.h"

namespace app {

ProgramAuth::ProgramAuth(const platform::cloud::FirebaseSettings& firebase, const platform::signin::GoogleSettings& google) {
    if (firebase.present) {
        if (auto usable = firebase.Check(); !usable)
            engine::LogWarning("firebase: " + usable.error().text + "; nobody can sign in in this run");
        else if (!firebase.authEmulatorHost.empty())
            engine::Log("firebase: accounts on the emulator at " + firebase.authEmulatorHost);
        service_ = std::make_unique<platform::cloud::FirebaseAuthService>(firebase, engine::Paths::DataDir() / "firebase");
    } else {
        service_ = std::make_unique<platform::cloud::LocalAuthService>(engine::Paths::DataDir() / "cloud" / "auth");
    }
    // The desktop browser sign-in with Google is not part of the program yet; the panel offers
    // what the account service and the clients can do.
    if (google.Configured() && firebase.present)
        engine::Log("google: Google sign-in is not offered on the desktop yet; play as a guest");
    platform::cloud::AuthService::SetCurrent(service_.get());
}

ProgramAuth::~ProgramAuth() {
    if (platform::cloud::AuthService::Current() == service_.get()) platform::cloud::AuthService::SetCurrent(nullptr);
}

}  // namespace app
