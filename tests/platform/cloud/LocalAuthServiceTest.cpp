/*
 * Checks the account service that works from files alone, with no server behind it. Two kinds of
 * file matter: user.json says who is signed in, and accounts/<uid>.json holds each account, so
 * signing out removes the first and deletion removes the account as well. Tests imitate a restart
 * by building another service on the same folder, sometimes after removing or damaging a file. As
 * tasks end only once the app has been stepped, results are fetched through Wait.
 */
#include "platform/cloud/LocalAuthService.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include "tests/support/EngineFixture.h"
#include "tests/support/StepUntil.h"

using platform::cloud::AuthCredential;
using platform::cloud::AuthUser;
using platform::cloud::LocalAuthService;

namespace {

class LocalAuthServiceTest : public testing_support::EngineTest {
protected:
    std::filesystem::path folder() const { return dataDir() / "cloud" / "auth"; }

    // A time-out marks the test as failed but does not end it, since ASSERT cannot be used in a
    // function that returns a value.
    template <class T>
    engine::Result<T> Wait(engine::Task<T> task) {
        EXPECT_TRUE(testing_support::StepUntil(app(), [&] { return task.IsDone(); }));
        return task.Result();
    }
};

// If stat fails, the zeroed struct makes this return 0, so the caller's comparison with the
// expected mode fails as well.
mode_t Mode(const std::filesystem::path& path) {
    struct stat info {};
    EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
    return info.st_mode & 0777;
}

}  // namespace

TEST_F(LocalAuthServiceTest, AGuestIsKeptAcrossRestartsInAFileOnlyItsOwnerCanRead) {
    std::string uid;
    {
        // The inner scope destroys this service before the files are examined, so what the second
        // one knows can only come from disk.
        LocalAuthService service(folder());
        EXPECT_FALSE(service.CurrentUser());
        int changes = 0;
        service.stateChanged.AddListener([&] { ++changes; });
        auto user = Wait(service.SignInAnonymously());
        ASSERT_TRUE(user.ok()) << user.error().text;
        EXPECT_TRUE(user->IsAnonymous());
        EXPECT_EQ(user->uid.size(), 28u);
        EXPECT_EQ(changes, 1);
        uid = user->uid;
    }
    EXPECT_EQ(Mode(folder() / "user.json"), 0600u);
    EXPECT_EQ(Mode(folder()), 0700u);
    LocalAuthService again(folder());
    ASSERT_TRUE(again.CurrentUser());
    EXPECT_EQ(again.CurrentUser()->uid, uid);
    // The ID token is not kept; a fresh one is made from the kept account.
    EXPECT_TRUE(again.CurrentUser()->idToken.empty());
    auto token = Wait(again.GetIdToken());
    ASSERT_TRUE(token.ok()) << token.error().text;
    EXPECT_EQ(token->size(), 40u);
    EXPECT_EQ(*Wait(again.GetIdToken()), *token) << "a token of the last hour is reused";
    // Of the token's hour, 30 seconds are left, which is below the one-minute margin, so the next
    // call must make a new token.
    AdvanceClock(std::chrono::minutes(59) + std::chrono::seconds(30));
    EXPECT_NE(*Wait(again.GetIdToken()), *token) << "a token with under a minute left is renewed";
}

TEST_F(LocalAuthServiceTest, SignOutKeepsTheAccountAndDeleteRemovesIt) {
    LocalAuthService service(folder());
    auto first = Wait(service.SignInAnonymously());
    ASSERT_TRUE(first.ok());
    // The account file is named after the uid, so accounts of several guests can lie side by side.
    const std::filesystem::path account = folder() / "accounts" / (first->uid + ".json");
    EXPECT_EQ(Mode(account), 0600u);
    service.SignOut();
    EXPECT_FALSE(service.CurrentUser());
    EXPECT_FALSE(std::filesystem::exists(folder() / "user.json"));
    EXPECT_TRUE(std::filesystem::exists(account));
    EXPECT_FALSE(Wait(service.DeleteUser()).ok()) << "nobody is signed in";

    auto second = Wait(service.SignInAnonymously());
    ASSERT_TRUE(second.ok());
    EXPECT_NE(second->uid, first->uid) << "each guest sign-in is a new account";
    ASSERT_TRUE(Wait(service.DeleteUser()).ok());
    EXPECT_FALSE(service.CurrentUser());
    EXPECT_FALSE(std::filesystem::exists(folder() / "accounts" / (second->uid + ".json")));
}

TEST_F(LocalAuthServiceTest, AKeptUserWhoseAccountIsGoneOrAlteredIsNotSignedIn) {
    std::string uid;
    {
        LocalAuthService service(folder());
        uid = Wait(service.SignInAnonymously())->uid;
    }
    // user.json stays behind and now names an account that does not exist. The constructor must
    // notice this, log a warning and start with nobody signed in.
    std::filesystem::remove(folder() / "accounts" / (uid + ".json"));
    EXPECT_FALSE(LocalAuthService(folder()).CurrentUser());
    EXPECT_TRUE(log().Contains(engine::LogLevel::Warning, "gone from this device"));

    // Opening the stream empties the file first, so the broken text is its whole content. Building
    // the service must survive that without throwing.
    std::ofstream(folder() / "user.json") << "{not json";
    EXPECT_FALSE(LocalAuthService(folder()).CurrentUser());
}

TEST_F(LocalAuthServiceTest, GoogleAndAppleNeedAFirebaseProject) {
    LocalAuthService service(folder());
    EXPECT_TRUE(service.CheckAvailable().ok());
    // Refusal must show in both places: SupportsProvider answers no beforehand, and a sign-in
    // tried anyway fails with a reason that names what is needed.
    for (const char* provider : {AuthCredential::kGoogle, AuthCredential::kApple}) {
        EXPECT_FALSE(service.SupportsProvider(provider));
        auto result = Wait(service.SignInWithCredential(AuthCredential{provider, "token", {}, {}}));
        ASSERT_FALSE(result.ok());
        EXPECT_NE(result.error().text.find("needs a Firebase project"), std::string::npos) << result.error().text;
    }
    EXPECT_FALSE(service.CurrentUser());
}
