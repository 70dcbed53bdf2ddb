/*
 * Takes the player from start-up into a signed-in game and out again. Start finds the services,
 * wires the buttons and checks the account service, after which the stored sign-in is resumed or
 * the menu shown. Guest, Google and Apple sign-ins all end in FinishSignIn, which on success goes
 * through SignedIn to IsSignIn, where the cloud record is connected and the game begins. Two
 * members tie the asynchronous parts together: attempt_ tells a cancelled sign-in from a current
 * one, and leaving_ keeps AuthStateChanged from asking for a new sign-in when the user is lost on
 * purpose.
 */
#include "src/cloud/FirebaseAuth.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/net/WebRequest.h"
#include "engine/storage/SettingsStore.h"
#include "src/cloud/AuthUtils.h"
#include "src/cloud/FirestoreManager.h"
#include "src/cloud/RawNonce.h"
#include "src/ui/PanelQuest.h"
#include "src/ui/PanelScale.h"

namespace varnel::Cloud {

using engine::SettingsStore;
using platform::cloud::AuthCredential;
using platform::cloud::AuthUser;

namespace {
// Without a settings store this reads as NONE, the same as a player who has never signed in.
int StoredKind() {
    SettingsStore* store = SettingsStore::Current();
    return store ? store->GetInt(AuthUtils::LOGGED_TYPE, AuthUtils::NONE) : AuthUtils::NONE;
}
}  // namespace

void FirebaseAuth::Awake() {
    if (instance && instance.get() != this) engine::LogWarning("FirebaseAuth: a second sign-in manager was created; the newest one is used");
    instance = this;
}

// The listener is removed from subscribed_, the service it was added to, because auth is public
// and may have been set to another since. The instance is cleared only when it is still this one,
// as a newer manager may have taken it over in Awake.
void FirebaseAuth::OnDestroy() {
    if (subscribed_) subscribed_->stateChanged.RemoveListener(stateListener_);
    subscribed_ = nullptr;
    if (instance.get() == this) instance = nullptr;
}

// Values set by the scene win over the program's services. Both lookups come before SetupSignIn,
// which decides from them whether the Google button is shown, and CheckFirebase comes last because
// it can already start the game.
void FirebaseAuth::Start() {
    if (!auth) auth = platform::cloud::AuthService::Current();
    if (!google) google = platform::signin::GoogleSignIn::Current();
    SetupSignIn();
    CheckFirebase();
}

void FirebaseAuth::SetupSignIn() {
    engine::Ref<FirebaseAuth> self = this;
    if (btnGuest) btnGuest->onClick.AddListener([self] { if (self) self->SignInAnonymous(); });
    if (btnGG) {
        btnGG->onClick.AddListener([self] { if (self) self->SignInGoogle(); });
        // Only offered when a Google client and an account service that takes its tokens exist.
        btnGG->gameObject()->SetActive(google && auth && auth->SupportsProvider(AuthCredential::kGoogle));
    }
    if (btnLogOut) btnLogOut->onClick.AddListener([self] { if (self) self->AskLogOut(); });
    if (btnCancelWait) btnCancelWait->onClick.AddListener([self] { if (self) self->CancelSignIn(); });
    if (btnApple) btnApple->gameObject()->SetActive(false);
}

// The result stays in dependencyStatus, which the later sign-in steps test before they touch the
// service. InitializeFirebase uses auth without a null check and relies on being reached only
// after this check has passed.
void FirebaseAuth::CheckFirebase() {
    PanelLoading(true);
    dependencyStatus = auth ? auth->CheckAvailable()
                            : engine::Result<void>(engine::Fail(engine::ErrorKind::Unavailable, "no account service"));
    PanelLoading(false);
    if (!dependencyStatus) {
        Log("Could not resolve all Firebase dependencies: " + dependencyStatus.error().text);
        return;
    }
    Log("Firebase initializing...");
    InitializeFirebase();
}

void FirebaseAuth::InitializeFirebase() {
    // A repeated call drops the earlier listener first, so one state change is not handled twice.
    if (subscribed_) subscribed_->stateChanged.RemoveListener(stateListener_);
    engine::Ref<FirebaseAuth> self = this;
    stateListener_ = auth->stateChanged.AddListener([self] { if (self) self->AuthStateChanged(); });
    subscribed_ = auth;
    // Called by hand to bring user_ in line with the service. On the first run user_ is still
    // empty, so a missing user does not count as an ended sign-in here; the steps below deal with
    // that case.
    AuthStateChanged();

    // The stored kind is tested before the service's user: with NONE stored the menu is shown even
    // if the service still holds a user.
    if (StoredKind() == AuthUtils::NONE) {
        if (!startGame || !startGame(false)) engine::LogError("FirebaseAuth: no menu switcher in the scene; no screen is chosen");
        return;
    }
    if (auth->CurrentUser()) {
        user_ = auth->CurrentUser();
        IsSignIn();
        return;
    }
    // Another cloud configuration, or an account the service has ended: the sign-in cannot be
    // resumed, but the house on this device is the player's. Only logging out or deleting the
    // account wipes it.
    Log("start user null");
    AskToSignInAgain();
}

void FirebaseAuth::AskToSignInAgain() {
    engine::LogWarning("sign-in: the kept sign-in cannot be resumed; the house on this device is kept until the player signs in again");
    // The panel is opened only after the switcher has shown the start menu, since it lies over
    // that menu.
    if (!startGame || !startGame(false)) {
        engine::LogError("FirebaseAuth: no menu switcher in the scene; no screen is chosen");
        return;
    }
    if (Scripts::UI::PanelScale* panel = signinPanel ? signinPanel() : nullptr) panel->Open(true);
}

void FirebaseAuth::AuthStateChanged() {
    Log("Auth State Changed");
    const auto& current = auth->CurrentUser();
    // Worked out before user_ is overwritten below. With a user kept and none current, ended is
    // true once; user_ is then empty, so a second notification of the same loss does not open the
    // panel again.
    const bool ended = user_ && !current;
    // user_->uid is read only when both sides hold a user, because a difference in has_value
    // already settles the condition. A change that keeps the uid leaves the stored copy as it was.
    if ((current.has_value() != user_.has_value()) || (current && current->uid != user_->uid)) user_ = current;
    // The service ended the sign-in mid-run (the account deleted or disabled elsewhere, the
    // refresh token refused): the player signs in again over the kept house.
    if (ended && !leaving_) AskToSignInAgain();
}

// A missing record manager costs only the record and the version gate; the game is started all the
// same.
void FirebaseAuth::IsSignIn() {
    if (FirestoreManager* cloud = FirestoreManager::instance.get()) cloud->ConnectCloudStore();
    else engine::LogWarning("FirebaseAuth: no cloud record manager in the scene; the record and the version gate are off");
    if (!startGame || !startGame(true)) engine::LogError("FirebaseAuth: no menu switcher in the scene; the game cannot start");
}

void FirebaseAuth::SignedIn(const AuthUser& user, int kind) {
    user_ = user;
    if (SettingsStore* store = SettingsStore::Current()) {
        // Stored and flushed before the game is entered, so that the next start finds a kind other
        // than NONE and tries to resume.
        store->SetInt(AuthUtils::LOGGED_TYPE, kind);
        store->Save();
    }
    if (user_) IsSignIn();
}

void FirebaseAuth::FinishSignIn(engine::Task<AuthUser> signIn, int kind) {
    engine::Ref<FirebaseAuth> self = this;
    // The attempt number is copied when the sign-in starts and compared when it ends. Started at 0
    // and cancelled once, it finds attempt_ at 1 and is dropped. The dropped branch leaves the
    // loading panel alone, as CancelSignIn has already hidden it and a newer attempt may be
    // showing it.
    signIn.Then([self, kind, attempt = attempt_](const engine::Result<AuthUser>& result) {
        if (!self) return;
        if (attempt != self->attempt_) {
            // Given up by the player: an account that signed in anyway is not kept either.
            if (result.ok() && self->auth) self->auth->SignOut();
            self->Log("a cancelled sign-in ended; nobody is signed in");
            return;
        }
        self->PanelLoading(false);
        if (!result.ok()) {
            self->Log(result.error().text);
            return;
        }
        self->SignedIn(*result, kind);
    });
}

void FirebaseAuth::SignInAnonymous() {
    if (!auth || !dependencyStatus) return;
    PanelLoading(true);
    FinishSignIn(auth->SignInAnonymously(), AuthUtils::GUEST);
}

// Works in two steps: the Google client yields an ID token, then GoogleAuthAsync exchanges it for
// a user of the account service.
void FirebaseAuth::SignInGoogle() {
    if (!google) {
        Log("Google sign-in is not set up (the google section of the configuration)");
        return;
    }
    PanelLoading(true);
    engine::Ref<FirebaseAuth> self = this;
    google->SignIn().Then([self, attempt = attempt_](const engine::Result<platform::signin::GoogleAccount>& result) {
        if (!self || attempt != self->attempt_) return;
        // Hidden before the second step, which shows it again itself; GoogleAuthAsync can return
        // early, and the panel would then stay up with nothing to wait for.
        self->PanelLoading(false);
        if (!result.ok()) {
            self->Log(result.error().text);
            return;
        }
        self->GoogleAuthAsync(result->idToken);
    });
}

void FirebaseAuth::GoogleAuthAsync(std::string idToken) {
    if (!auth || !dependencyStatus) return;
    PanelLoading(true);
    FinishSignIn(auth->SignInWithCredential(AuthCredential{AuthCredential::kGoogle, std::move(idToken), {}, {}}),
                 AuthUtils::GG);
}

void FirebaseAuth::SetupSignInApple() {
    if (!platform::signin::AppleSignIn::IsCurrentPlatformSupported()) return;
    // A device with Sign in with Apple brings its own client; this program has none to make.
}

void FirebaseAuth::LoginAppleID() {
    if (!appleAuthManager) return;
    engine::Result<std::string> rawNonce = RawNonce::GenerateRandomString(32);
    if (!rawNonce) return;
    engine::Ref<FirebaseAuth> self = this;
    // Apple receives only the hash of the nonce, while the raw value goes to the account service
    // with the identity token. The service can hash it and compare it with the one in the token,
    // so both must come from the same rawNonce.
    appleAuthManager->LoginWithAppleId(RawNonce::GenerateSHA256NonceFromRawNonce(*rawNonce))
        .Then([self, raw = *rawNonce](const engine::Result<platform::signin::AppleIdCredential>& result) {
            // Apple's errors end the attempt without a word, as the platform reports them itself.
            if (!self || !result.ok()) return;
            const auto& credential = *result;
            self->AppleAuthAsync(credential.identityToken, raw, credential.authorizationCode);
            if (credential.nickname)
                if (SettingsStore* store = SettingsStore::Current()) store->SetString("applename", *credential.nickname);
        });
}

// Uses the same nonce scheme as LoginAppleID, but stores no nickname.
void FirebaseAuth::QuickLoginApple() {
    if (!appleAuthManager) return;
    engine::Result<std::string> rawNonce = RawNonce::GenerateRandomString(32);
    if (!rawNonce) return;
    engine::Ref<FirebaseAuth> self = this;
    appleAuthManager->QuickLogin(RawNonce::GenerateSHA256NonceFromRawNonce(*rawNonce))
        .Then([self, raw = *rawNonce](const engine::Result<platform::signin::AppleIdCredential>& result) {
            if (!self || !result.ok()) return;
            self->AppleAuthAsync(result->identityToken, raw, result->authorizationCode);
        });
}

void FirebaseAuth::AppleAuthAsync(std::string identityToken, std::string rawNonce, std::string authorizationCode) {
    if (!auth || !dependencyStatus) return;
    PanelLoading(true);
    FinishSignIn(auth->SignInWithCredential(AuthCredential{AuthCredential::kApple, std::move(identityToken),
                                                          std::move(rawNonce), std::move(authorizationCode)}),
                 AuthUtils::APPLE);
}

void FirebaseAuth::AskLogOut() {
    // With no question panel in the scene there is nothing to ask with, so the log-out happens at
    // once.
    Scripts::UI::PanelQuest* quest = Scripts::UI::PanelQuest::instance.get();
    if (!quest) {
        LogOut();
        return;
    }
    engine::Ref<FirebaseAuth> self = this;
    quest->SetNewQuest(kLogOutQuestion, true, "Log out").AddListener([self] {
        if (self) self->LogOut();
    });
}

void FirebaseAuth::LogOut() {
    // Set before SignOut, so that the state change it causes is not taken for a sign-in ended by
    // the service.
    leaving_ = true;
    if (auth) auth->SignOut();
    // The stored kind has to be read before DeleteAll; afterwards it would be NONE and the Google
    // client would never be signed out.
    if (StoredKind() == AuthUtils::GG && google) google->SignOut();
    if (SettingsStore* store = SettingsStore::Current()) {
        store->DeleteAll();
        store->Save();
    }
    ReloadGame();
}

void FirebaseAuth::ReloadGame() {
    engine::SceneManager::Load(AuthUtils::MENUSCENE);
    // Destroys the parent object and with it this component; without a parent nothing is destroyed
    // here.
    if (engine::Transform* parent = transform()->parent()) engine::Destroy(parent->gameObject());
}

void FirebaseAuth::DeleteUser(std::function<void(bool)> callback) {
    if (!auth || !auth->CurrentUser()) return;
    engine::Ref<FirebaseAuth> self = this;
    // The deletion signs the user out; that is the way out, not a sign-in the service ended.
    leaving_ = true;
    auth->DeleteUser().Then([self, callback = std::move(callback)](const engine::Result<engine::Unit>& result) {
        // A failed deletion leaves the user signed in, so the flag goes back to false and a later
        // loss of the user asks for a sign-in again.
        if (self) self->leaving_ = result.ok();
        if (result.ok()) {
            // Runs before LogOut, while the settings are still there and the scene has not been
            // reloaded. The callback is called even if this component is gone by then.
            if (callback) callback(true);
            if (self) self->LogOut();
            return;
        }
        if (callback) callback(false);
        if (self) self->Log(result.error().text);
    });
}

// Goes by the stored kind, not by the service's user, so it answers false when there is no
// settings store.
bool FirebaseAuth::IsAnonymous() const { return StoredKind() == AuthUtils::GUEST; }

bool FirebaseAuth::CheckIsUserSignIn() const {
    SettingsStore* store = SettingsStore::Current();
    return store && store->HasKey(AuthUtils::LOGGED_TYPE) && store->GetInt(AuthUtils::LOGGED_TYPE) != AuthUtils::NONE;
}

// Calls are not counted: the latest one decides, and a single false hides the panel however often
// it was shown.
void FirebaseAuth::PanelLoading(bool active) {
    if (panelBlock) panelBlock->SetActive(active);
}

void FirebaseAuth::CancelSignIn() {
    // Raised before the Google client is signed out, so a result that arrives because of that
    // already counts as cancelled. Only a cancellation changes the number.
    ++attempt_;
    PanelLoading(false);
    Log("sign-in cancelled");
    if (google) google->SignOut();
}

// The arguments are taken by value because the routine goes on after the caller has returned. An
// empty address or a failed download ends it without calling callback, and userSprite_ keeps its
// earlier picture.
engine::Routine FirebaseAuth::LoadAvatar(std::string imageUri, std::function<void(bool)> callback) {
    if (imageUri.empty()) co_return;
    Log("Loading Image");
    auto request = engine::WebRequest::GetTexture(imageUri);
    co_await request->SendWebRequest();
    if (request->result() != engine::WebResult::Success || !request->texture()) {
        Log(request->error().empty() ? "the picture could not be read" : request->error());
        co_return;
    }
    std::shared_ptr<engine::Texture2D> texture = request->texture();
    Log("Get Image success, width = " + std::to_string(texture->width()) + ", height = " + std::to_string(texture->height()));
    userSprite_ = engine::Sprite::Create(texture, engine::Rect(0, 0, static_cast<float>(texture->width()), static_cast<float>(texture->height())),
                                         engine::Vector2(0, 0));
    if (callback) callback(true);
}

void FirebaseAuth::Log(const std::string& something) const { engine::Log(something); }

}  // namespace varnel::Cloud
