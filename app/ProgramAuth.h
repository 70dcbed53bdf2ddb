#pragma once
// The program's account service: Firebase over REST when the configuration names a project (or
// its emulator), else the guest accounts of this device under the data folder. It owns the
// service (and the Google client, when one is configured), makes them current, and must outlive
// every scene.
#include <memory>

#include "platform/cloud/AuthService.h"
#include "platform/cloud/FirebaseSettings.h"
#include "platform/signin/GoogleSettings.h"
#include "platform/signin/GoogleSignIn.h"

namespace app {

class ProgramAuth {
public:
    ProgramAuth(const platform::cloud::FirebaseSettings& firebase, const platform::signin::GoogleSettings& google);
    ~ProgramAuth();
    ProgramAuth(const ProgramAuth&) = delete;
    ProgramAuth& operator=(const ProgramAuth&) = delete;

    platform::cloud::AuthService& service() { return *service_; }
    // Null when no Google client is configured (or the service takes no Google tokens).
    platform::signin::GoogleSignIn* google() { return google_.get(); }

private:
    std::unique_ptr<platform::cloud::AuthService> service_;
    // The browser sign-in with Google, when a client is configured and the service takes its tokens.
    std::unique_ptr<platform::signin::GoogleSignIn> google_;
};

}  // namespace app
