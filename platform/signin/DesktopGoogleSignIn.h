#pragma once
// Google Sign-In as an installed desktop app does it: the system browser opens Google's consent
// page, Google redirects to a one-shot listener on this machine's loopback address with a code,
// and the code (with the PKCE verifier only this run knows) is exchanged at the token endpoint for
// an ID token. It owns the listener (RedirectListener) and the exchange request; destroying it
// stops both.
#include <atomic>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Result.h"
#include "engine/net/WebRequest.h"
#include "platform/signin/GoogleSettings.h"
#include "platform/signin/GoogleSignIn.h"

namespace platform::signin {

class DesktopGoogleSignIn : public GoogleSignIn {
public:
    // Opens an address in the player's browser; called on a thread of its own, so it may wait.
    using BrowserOpener = std::function<engine::Result<void>(const std::string& url)>;

    // The default opener runs xdg-open with the address as its one argument (no shell).
    explicit DesktopGoogleSignIn(GoogleSettings settings, BrowserOpener opener = {});
    ~DesktopGoogleSignIn() override;

    engine::Task<GoogleAccount> SignIn() override;
    // Nothing is kept between sign-ins, so there is nothing to forget but a sign-in under way.
    void SignOut() override;

    // How long the listener waits for the browser's redirect.
    int redirectTimeoutSeconds = 300;

    static engine::Result<void> OpenInBrowser(const std::string& url);

private:
    struct Attempt;
    void Exchange(std::shared_ptr<Attempt> attempt, std::string code);
    void Finish();

    GoogleSettings settings_;
    BrowserOpener opener_;
    std::shared_ptr<Attempt> attempt_;
    std::unique_ptr<engine::WebRequest> exchange_;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace platform::signin
