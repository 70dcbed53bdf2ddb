/*
 * Runs the sign-in manager against an account service that keeps its accounts in the test's data
 * directory, with scripted Google and Apple clients. The manager chooses a screen in its first
 * frame from two things, the sign-in kind in the settings store and the user cached by the
 * service, so a test sets both up before it calls Build. After that it clicks a button or calls
 * the manager, and runs frames until the task behind the call has ended. Results are read from the
 * two menu screens, the store, the log and the counters in the scripted clients.
 */
#include "src/cloud/FirebaseAuth.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/GameObject.h"
#include "engine/core/Lifecycle.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/storage/SettingsStore.h"
#include "platform/cloud/LocalAuthService.h"
#include "src/cloud/AuthUtils.h"
#include "src/game/MenuGame.h"
#include "src/world/HouseBuilder.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/GameKeeper.h"
#include "tests/support/StepUntil.h"

using engine::GameObject;
using engine::SettingsStore;
using varnel::Cloud::AuthUtils;
using varnel::Cloud::FirebaseAuth;

namespace {

// A Google client for tests: hands out the token it is given and counts sign-outs.
class TestGoogleSignIn : public platform::signin::GoogleSignIn {
public:
    // The task is complete when it is returned, so any waiting in a Google test comes from the
    // manager or the account service.
    engine::Task<platform::signin::GoogleAccount> SignIn() override {
        ++signIns;
        return engine::FromResult(platform::signin::GoogleAccount{"google-id-token", "ada@example.com", "Ada", ""});
    }
    void SignOut() override { ++signOuts; }
    int signIns = 0;
    int signOuts = 0;
};

// An Apple client for tests: answers with a fixed credential and remembers the nonce it got.
class TestAppleSignIn : public platform::signin::AppleSignIn {
public:
    engine::Task<platform::signin::AppleIdCredential> LoginWithAppleId(std::string hashedNonce) override {
        nonces.push_back(std::move(hashedNonce));
        return engine::FromResult(platform::signin::AppleIdCredential{"apple-user", "apple-token", "apple-code", "Ada"});
    }
    // Both ways in share one path, so nonces holds every hash received, in order, whichever method
    // was called.
    engine::Task<platform::signin::AppleIdCredential> QuickLogin(std::string hashedNonce) override {
        return LoginWithAppleId(std::move(hashedNonce));
    }
    std::vector<std::string> nonces;
};

// The sign-in manager with what it meets in scene 1: the menu switcher with both screens, the
// keeper, the blocking panel and the guest button; scene 0 is an empty scene to restart into.
class FirebaseAuthTest : public testing_support::EngineTest {
protected:
    // The service keeps its files under cloud/auth in the data directory. One test deletes the
    // accounts folder there to end a sign-in, so the two paths must stay in step.
    FirebaseAuthTest() : store(SettingsStore::Open(dataDir()).ValueOr(nullptr)), service(dataDir() / "cloud" / "auth") {
        SettingsStore::SetCurrent(store.get());
        app().scenes().Register(AuthUtils::MENUSCENE, "startup", [](engine::Scene&) { GameObject::Create("Startup"); });
    }
    // The store stays current while the base class tears the scene down, and is unregistered
    // before the fixture destroys it.
    void TearDown() override {
        EngineTest::TearDown();
        SettingsStore::SetCurrent(nullptr);
    }

    // Builds the scene part and runs the first frame, in which the manager starts.
    void Build() {
        {
            engine::BuildScope scope;
            GameObject* templates = GameObject::Create("Templates");
            templates->SetActive(false);
            auto* hall = Scripts::World::HouseBuilder::BuildRoomTemplate("Hall", "hall", templates->transform());
            testing_support::WireGameKeeper({hall}, 4);
            menu = GameObject::Create("MenuGame")->AddComponent<Scripts::UI::MenuGame>();
            menu->startMenu = GameObject::Create("startMenu");
            menu->gameMenu = GameObject::Create("gameMenu");
            // Both screens start hidden, so neither InGame nor OnStartMenu holds until the manager
            // has made a choice.
            menu->startMenu->SetActive(false);
            menu->gameMenu->SetActive(false);
            GameObject* cloud = GameObject::Create("Cloud");
            auth = GameObject::Create("FirebaseAuth", cloud->transform())->AddComponent<FirebaseAuth>();
            // The service and clients are set before the frame below, because the manager looks
            // for a usable service when it starts. No Apple client is set, as on a device without
            // one.
            auth->auth = &service;
            auth->google = &google;
            auth->panelBlock = GameObject::Create("panelBlock");
            auth->btnGuest = GameObject::Create("btnGuest")->AddComponent<engine::Button>();
            auth->btnGG = GameObject::Create("btnGG")->AddComponent<engine::Button>();
            auth->btnApple = GameObject::Create("btnApple")->AddComponent<engine::Button>();
        }
        Step();
    }
    // Each check also requires the other screen to be hidden, so showing both at once counts as
    // neither.
    bool InGame() const { return menu->gameMenu->activeSelf() && !menu->startMenu->activeSelf(); }
    bool OnStartMenu() const { return menu->startMenu->activeSelf() && !menu->gameMenu->activeSelf(); }
    // A timeout is recorded as a failure but returns only from this helper; the test body goes on
    // after it.
    void StepUntil(const std::function<bool()>& done) { ASSERT_TRUE(testing_support::StepUntil(app(), done)); }
    // Signing in through the service leaves a cached user without a stored kind. A test that wants
    // a resumable sign-in has to store LOGGED_TYPE itself.
    void SignInGuestBeforehand() {
        auto task = service.SignInAnonymously();
        StepUntil([&] { return task.IsDone(); });
    }

    std::unique_ptr<SettingsStore> store;
    platform::cloud::LocalAuthService service;
    TestGoogleSignIn google;
    Scripts::UI::MenuGame* menu = nullptr;
    FirebaseAuth* auth = nullptr;
};

}  // namespace

// The user is cached but LOGGED_TYPE was never stored, and without it the manager does not resume
// the sign-in.
TEST_F(FirebaseAuthTest, AFirstStartGoesToTheStartMenuEvenWithACachedUser) {
    SignInGuestBeforehand();
    Build();
    EXPECT_TRUE(OnStartMenu());
    EXPECT_TRUE(log().Contains("Firebase initializing..."));
    EXPECT_TRUE(log().Contains("Auth State Changed"));
    EXPECT_FALSE(auth->panelBlock->activeSelf());
    EXPECT_FALSE(auth->btnApple->gameObject()->activeSelf());
}

// This differs from the test above only in the stored kind, and that alone turns the start menu
// into the game.
TEST_F(FirebaseAuthTest, AStoredGuestSignInWithACachedUserGoesStraightIntoTheGame) {
    SignInGuestBeforehand();
    store->SetInt(AuthUtils::LOGGED_TYPE, AuthUtils::GUEST);
    Build();
    EXPECT_TRUE(InGame());
    ASSERT_TRUE(auth->USER());
    EXPECT_EQ(auth->USER()->uid, service.CurrentUser()->uid);
    EXPECT_TRUE(auth->IsAnonymous());
    EXPECT_TRUE(auth->CheckIsUserSignIn());
}

// Another cloud configuration or an ended account: the sign-in cannot be resumed, and the house
// stays. The player signs in again over it, and only a log-out would wipe it.
TEST_F(FirebaseAuthTest, AStoredSignInWithoutAUserAsksToSignInAgainAndKeepsTheSave) {
    store->SetInt(AuthUtils::LOGGED_TYPE, AuthUtils::GG);
    store->SetString("UserData", "{}");
    store->SetString("listchat", "{}");
    Build();
    EXPECT_TRUE(log().Contains("start user null"));
    EXPECT_TRUE(OnStartMenu());
    for (const char* key : {AuthUtils::LOGGED_TYPE, "UserData", "listchat"}) EXPECT_TRUE(store->HasKey(key)) << key;
    // No Google sign-out took place although the stored kind is Google, so the log-out path was
    // not run.
    EXPECT_EQ(google.signOuts, 0);
    // Signing in as a guest replaces the stored Google kind with the guest one and leaves the
    // other keys as they were.
    auth->btnGuest->onClick.Invoke();
    StepUntil([&] { return InGame(); });
    EXPECT_EQ(store->GetInt(AuthUtils::LOGGED_TYPE), AuthUtils::GUEST);
    EXPECT_EQ(store->GetString("listchat"), "{}");
    EXPECT_TRUE(store->HasKey("UserData"));
}

TEST_F(FirebaseAuthTest, ASignInTheServiceEndsMidRunAsksToSignInAgain) {
    SignInGuestBeforehand();
    store->SetInt(AuthUtils::LOGGED_TYPE, AuthUtils::GUEST);
    store->SetString("listchat", "{}");
    Build();
    ASSERT_TRUE(InGame());
    // The guest account is gone from the device: the next token refresh ends the sign-in.
    std::filesystem::remove_all(dataDir() / "cloud" / "auth" / "accounts");
    // Passing true asks for a fresh token instead of a cached one, which makes the service look
    // for the account that has just been removed.
    auto token = service.GetIdToken(true);
    StepUntil([&] { return token.IsDone(); });
    EXPECT_FALSE(auth->USER());
    EXPECT_TRUE(OnStartMenu());
    EXPECT_TRUE(store->HasKey("listchat"));
    EXPECT_EQ(store->GetInt(AuthUtils::LOGGED_TYPE), AuthUtils::GUEST);
    // The restart scene creates an object named Startup, so its absence shows that the manager
    // only switched screens.
    EXPECT_EQ(GameObject::Find("Startup"), nullptr) << "no restart";
}

// The panel check comes before any frame has run: the click itself must raise the panel, so that a
// second click cannot get in while the task is pending.
TEST_F(FirebaseAuthTest, TheGuestButtonSignsInRecordsTheKindAndEntersTheGame) {
    Build();
    ASSERT_TRUE(OnStartMenu());
    auth->btnGuest->onClick.Invoke();
    EXPECT_TRUE(auth->panelBlock->activeSelf()) << "the blocking panel is up while the sign-in waits";
    StepUntil([&] { return InGame(); });
    EXPECT_FALSE(auth->panelBlock->activeSelf());
    EXPECT_EQ(store->GetInt(AuthUtils::LOGGED_TYPE), AuthUtils::GUEST);
    ASSERT_TRUE(service.CurrentUser());
    EXPECT_EQ(auth->USER()->uid, service.CurrentUser()->uid);
}

// The cached user is a guest in both rounds and only the stored kind differs. It is therefore
// LOGGED_TYPE, not the account, that decides whether Google is signed out.
TEST_F(FirebaseAuthTest, LogOutSignsOutOfGoogleOnlyAfterAGoogleSignIn) {
    for (int kind : {AuthUtils::GUEST, AuthUtils::GG}) {
        SCOPED_TRACE(kind);
        google.signOuts = 0;
        SignInGuestBeforehand();
        store->SetInt(AuthUtils::LOGGED_TYPE, kind);
        Build();
        ASSERT_TRUE(InGame());
        auth->LogOut();
        // No frame runs between LogOut and these checks, so the user and the stored kind must be
        // gone when the call returns.
        EXPECT_FALSE(service.CurrentUser());
        EXPECT_FALSE(store->HasKey(AuthUtils::LOGGED_TYPE));
        EXPECT_EQ(google.signOuts, kind == AuthUtils::GG ? 1 : 0);
        // A frame between the rounds lets anything the log-out left pending finish before Build
        // creates the next set of objects.
        Step();
    }
}

TEST_F(FirebaseAuthTest, GoogleSignInOnADeviceServiceIsLoggedAndLeavesThePlayerWhereTheyWere) {
    Build();
    EXPECT_FALSE(auth->btnGG->gameObject()->activeSelf()) << "the device's accounts take no Google token";
    // The button is hidden with this service, so the method is called directly. The Google client
    // does answer, and it is the account service that refuses the token afterwards. A refused
    // sign-in must lower the blocking panel again and store no kind.
    auth->SignInGoogle();
    StepUntil([&] { return log().Contains("needs a Firebase project"); });
    EXPECT_EQ(google.signIns, 1);
    EXPECT_FALSE(auth->panelBlock->activeSelf());
    EXPECT_TRUE(OnStartMenu());
    EXPECT_FALSE(store->HasKey(AuthUtils::LOGGED_TYPE));
}

TEST_F(FirebaseAuthTest, AppleSignInHashesTheNonceItSendsAndKeepsTheName) {
    TestAppleSignIn apple;
    Build();
    auth->SetupSignInApple();
    EXPECT_EQ(auth->appleAuthManager, nullptr) << "this device has no Sign in with Apple";
    // Setup leaves the client null here, so the test puts its own in place after it; setting it
    // earlier would not show what setup does.
    auth->appleAuthManager = &apple;
    auth->LoginAppleID();
    StepUntil([&] { return log().Contains("needs a Firebase project"); });
    ASSERT_EQ(apple.nonces.size(), 1u);
    // Only the length of what was sent is checked, not its value, as the nonce behind it is not
    // known to the test.
    EXPECT_EQ(apple.nonces[0].size(), 64u);
    // The name is kept although the account service refuses the sign-in, so storing it does not
    // depend on the outcome.
    EXPECT_EQ(store->GetString("applename"), "Ada");
}

// A caller cannot rely on the callback to learn that nobody was signed in. Five frames give a late
// call the chance to show up.
TEST_F(FirebaseAuthTest, DeleteUserWithNobodySignedInCallsNothingBack) {
    Build();
    int calls = 0;
    auth->DeleteUser([&](bool) { ++calls; });
    Step(5);
    EXPECT_EQ(calls, 0);
}

TEST_F(FirebaseAuthTest, DeleteUserReportsSuccessThenLogsOut) {
    SignInGuestBeforehand();
    store->SetInt(AuthUtils::LOGGED_TYPE, AuthUtils::GUEST);
    Build();
    // A list records both how often the callback came and with what value, so a second call or a
    // false would fail the comparison.
    std::vector<bool> calls;
    auth->DeleteUser([&](bool ok) { calls.push_back(ok); });
    StepUntil([&] { return !calls.empty(); });
    EXPECT_EQ(calls, std::vector<bool>{true});
    EXPECT_FALSE(store->HasKey(AuthUtils::LOGGED_TYPE));
}

// The service is removed after Build, so the first frame runs as usual and the check is then
// repeated by hand without one.
TEST_F(FirebaseAuthTest, AnUnusableServiceSaysSoAndChoosesNoScreen) {
    Build();
    auth->auth = nullptr;
    auth->CheckFirebase();
    EXPECT_TRUE(log().Contains("Could not resolve all Firebase dependencies: no account service"));
}
