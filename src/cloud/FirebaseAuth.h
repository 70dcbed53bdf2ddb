#pragma once
// The sign-in manager of the game scene: at start it checks that the account service is usable,
// restores the previous sign-in or leaves the player on the start menu, signs the player in as a
// guest, with Google or with Apple, records how under "LOGGED_TYPE", logs out (which wipes the
// settings store and restarts the game) and deletes the account. A kept sign-in that cannot be
// resumed, at start or mid-run, brings back the sign-in panel and keeps the save. The account service and the
// sign-in clients belong to the program; the buttons and the blocking panel to the scene.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Result.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "platform/cloud/AuthService.h"
#include "platform/signin/AppleSignIn.h"
#include "platform/signin/GoogleSignIn.h"

namespace Scripts::UI {
class PanelScale;
}  // namespace Scripts::UI

namespace varnel::Cloud {

class FirebaseAuth : public engine::Cloneable<FirebaseAuth> {
public:
    static inline engine::Ref<FirebaseAuth> instance;

    // The menu switcher (src/game, above this folder), as the game lends it when it wakes: shows
    // the start menu (false) or the game (true); false when there is no switcher.
    static inline std::function<bool(bool active)> startGame;
    // The switcher's sign-in panel, or none.
    static inline std::function<Scripts::UI::PanelScale*()> signinPanel;

    // The Google OAuth client the ID token is asked for (google.clientId).
    std::string webClientId;
    // Unavailable until the start-up check has run.
    engine::Result<void> dependencyStatus = engine::Fail(engine::ErrorKind::Unavailable, "not checked yet");
    // The program's account service (AuthService::Current() at start when not set by the scene).
    platform::cloud::AuthService* auth = nullptr;
    // The Google client (GoogleSignIn::Current() at start); none: Google sign-in is not offered.
    platform::signin::GoogleSignIn* google = nullptr;
    platform::signin::AppleSignIn* appleAuthManager = nullptr;
    engine::Ref<engine::GameObject> panelBlock;
    engine::Ref<engine::Button> btnGuest;
    engine::Ref<engine::Button> btnGG;
    engine::Ref<engine::Button> btnApple;
    engine::Ref<engine::Button> btnLogOut;
    // On the blocking panel: gives up the sign-in step it waits for.
    engine::Ref<engine::Button> btnCancelWait;

    const std::optional<platform::cloud::AuthUser>& USER() const { return user_; }
    const std::shared_ptr<engine::Sprite>& UserSprite() const { return userSprite_; }

    void SetupSignIn();
    void CheckFirebase();
    void InitializeFirebase();
    void AuthStateChanged();
    void IsSignIn();
    void SignInAnonymous();
    void SignInGoogle();
    void GoogleAuthAsync(std::string idToken);
    // Makes no client here: the device offers no Sign in with Apple. A scene that has a client
    // sets appleAuthManager itself.
    void SetupSignInApple();
    void SignInApple() { LoginAppleID(); }
    void LoginAppleID();
    void QuickLoginApple();
    void AppleAuthAsync(std::string identityToken, std::string rawNonce, std::string authorizationCode);
    // What the menu's Log out button does: it asks first, since logging out wipes the house on
    // this device, and logs out on Yes.
    void AskLogOut();
    static constexpr const char* kLogOutQuestion =
        "Log out? The house, the characters and their chats on this device will be deleted.";
    void LogOut();
    void ReloadGame();
    // Nobody signed in: nothing happens and callback is not called.
    void DeleteUser(std::function<void(bool)> callback);
    bool IsAnonymous() const;
    bool CheckIsUserSignIn() const;
    void PanelLoading(bool active);
    // The player gives up the sign-in under way: the blocking panel goes, a Google sign-in in the
    // browser is stopped, and a sign-in that still ends well afterwards is signed out again.
    void CancelSignIn();
    // Runs on this component; callback(true) once userSprite holds the picture.
    engine::Routine LoadAvatar(std::string imageUri, std::function<void(bool)> callback);
    void Log(const std::string& something) const;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    // The end of every sign-in: the loading panel goes, a failure is logged, a user signs in as kind.
    void FinishSignIn(engine::Task<platform::cloud::AuthUser> signIn, int kind);
    // Keeps the new user, records kind under "LOGGED_TYPE", flushes, and enters the game.
    void SignedIn(const platform::cloud::AuthUser& user, int kind);
    // A kept sign-in that cannot go on: the start menu with the sign-in panel over it, the save
    // untouched.
    void AskToSignInAgain();

    std::optional<platform::cloud::AuthUser> user_;
    std::shared_ptr<engine::Sprite> userSprite_;
    int stateListener_ = 0;
    platform::cloud::AuthService* subscribed_ = nullptr;
    // Set while logging out or deleting the account, when losing the user is the point.
    bool leaving_ = false;
    // Counts sign-in attempts; one that was cancelled finds a newer number when it ends.
    int attempt_ = 0;
};

}  // namespace varnel::Cloud
