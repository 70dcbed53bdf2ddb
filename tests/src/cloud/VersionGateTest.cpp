// The version gate read from the public settings document, served by a loopback Firestore in
// its typed encoding, so versions stored as numbers and as texts both arrive as the service sends
// them. The update notice goes through a real question panel.
#include <optional>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/core/Culture.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "platform/cloud/FirestoreDocumentStore.h"
#include "src/cloud/FirestoreManager.h"
#include "src/conversation/OpenAI.h"
#include "src/ui/PanelQuest.h"
#include "src/ui/PanelScale.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/LoopbackHttpServer.h"
#include "tests/support/StepUntil.h"

namespace varnel::Cloud {
namespace {

using engine::GameObject;
using testing_support::LoopbackHttpServer;

// The server compares the whole path, so a request for another project, collection or document
// gets a 404 instead of the settings.
constexpr const char* kGamePath = "/v1/projects/house-1/databases/(default)/documents/public/Game";

// The identity is fixed and a request to refresh the token is ignored. The same user id is
// expected later as the record the manager points at.
class Account : public platform::cloud::IdTokenSource {
public:
    std::string UserId() const override { return "user-1"; }
    engine::Task<std::string> IdToken(bool) override { return engine::FromResult(std::string("token")); }
};

class VersionGateTest : public testing_support::EngineTest {
protected:
    // The handler reads status_ and body_ at each request, so a test can change the answer without
    // restarting the server. A status other than 404 is sent together with the body, so a 500 has
    // to be rejected by its status and not for lack of content.
    VersionGateTest()
        : server_([this](const LoopbackHttpServer::Seen& seen, httplib::Response& res) {
              if (seen.method != "GET" || seen.path != kGamePath || status_ == 404) {
                  res.status = 404;
                  res.set_content(R"({"error":{"code":404,"status":"NOT_FOUND"}})", "application/json");
                  return;
              }
              res.status = status_;
              res.set_content(body_, "application/json");
          }),
          store_(account_, "house-1", "", server_.Url("")) {
        BuildQuestionPanel();
        ai_ = GameObject::Create("OpenAI")->AddComponent<Scripts::NPC::OpenAI>();
        manager_ = GameObject::Create("FirestoreManager")->AddComponent<FirestoreManager>();
        // The store and the account are set before the Step below runs the manager's first frame.
        manager_->firestore = &store_;
        manager_->account = &account_;
        Step();
    }
    // The current culture outlives a single test, and the last case of the table leaves a comma
    // culture set. Without this reset later tests would read their numbers by it.
    ~VersionGateTest() override { engine::Culture::SetCurrent(nullptr); }

    void BuildQuestionPanel() {
        GameObject* dialog = GameObject::Create("panelQuest");
        auto* rect = dialog->AddComponent<engine::RectTransform>();
        auto* scale = dialog->AddComponent<Scripts::UI::PanelScale>();
        scale->rectUI = rect;
        auto button = [&](const char* name) {
            GameObject* go = GameObject::Create(name, dialog->transform());
            go->AddComponent<engine::RectTransform>();
            return go->AddComponent<engine::Button>();
        };
        // The component sits on an object of its own, outside the dialog, so hiding the dialog
        // does not deactivate the code that has to open it.
        quest_ = GameObject::Create("PanelQuest")->AddComponent<Scripts::UI::PanelQuest>();
        quest_->panelQuest = scale;
        quest_->contentText = GameObject::Create("contentText", dialog->transform())->AddComponent<engine::Text>();
        quest_->okText = GameObject::Create("okText", dialog->transform())->AddComponent<engine::Text>();
        quest_->btnOk = button("btnOk");
        quest_->BtnCancel = button("BtnCancel");
        // The dialog starts hidden, since NoticeShown reads nothing but its active state.
        dialog->SetActive(false);
    }

    // Serves the fields (Firestore's typed values) and runs the gate to its end.
    void Gate(const nlohmann::json& fields, int status = 200) {
        // The answer has to be in place before ReadVersion sends its request. The frame after the
        // task has ended gives the notice time to appear before a test looks for it.
        status_ = status;
        body_ = nlohmann::json{{"name", "projects/house-1/databases/(default)/documents/public/Game"}, {"fields", fields}}.dump();
        engine::Task<engine::Unit> task = manager_->ReadVersion();
        ASSERT_TRUE(testing_support::StepUntil(app(), [&] { return task.IsDone(); }));
        Step();
    }
    bool NoticeShown() const { return quest_->panelQuest->gameObject()->activeSelf(); }

    // The order of these members matters. The store is constructed from the account and the
    // server's address, so both come before it, and the status and body outlive the server whose
    // handler reads them.
    int status_ = 200;
    std::string body_;
    Account account_;
    LoopbackHttpServer server_;
    platform::cloud::FirestoreDocumentStore store_;
    Scripts::UI::PanelQuest* quest_ = nullptr;
    Scripts::NPC::OpenAI* ai_ = nullptr;
    FirestoreManager* manager_ = nullptr;
};

nlohmann::json Str(const char* s) { return {{"stringValue", s}}; }
// Firestore's JSON carries integers as strings, so this takes a text while the double below is a
// real JSON number.
nlohmann::json Int(const char* s) { return {{"integerValue", s}}; }
nlohmann::json Dbl(double d) { return {{"doubleValue", d}}; }

// A case gives the document, this build's version and the device's culture, then the state
// expected once the gate has ended.
struct GateCase {
    const char* label;
    nlohmann::json fields;
    const char* appVersion;
    const char* culture;
    bool notice;
    // What the deployment and the price read afterwards ("babbage" and 3 are the values before).
    const char* deploy;
    int cost;
};

// Both minversion and model must be readable before anything is set. Then the deployment is set,
// then the price, and the version comparison comes last. With minversion 9 and no dallcost, the
// deployment becomes "gpt", the price stays 3 and no notice appears, although 9 is above 1.4.
// Versions are compared as decimal numbers, so 1.10 is 1.1 and lies below 1.9, while 1.0.3 is no
// number at all.
TEST_F(VersionGateTest, EachStepAppliesInOrderAndTheFirstThatFailsEndsTheGate) {
    const GateCase cases[] = {
        {"1.5 vs 1.4: notice", {{"minversion", Str("1.5")}, {"model", Str("gpt")}, {"dallcost", Int("7")}}, "1.4", "en-US", true, "gpt", 7},
        {"1.5 vs 1.5: none", {{"minversion", Str("1.5")}, {"model", Str("gpt")}, {"dallcost", Int("7")}}, "1.5", "en-US", false, "gpt", 7},
        {"the number 2 vs 1.9: notice", {{"minversion", Int("2")}, {"model", Str("gpt")}, {"dallcost", Int("7")}}, "1.9", "en-US", true, "gpt", 7},
        {"the number 1.5 vs 1.4: notice", {{"minversion", Dbl(1.5)}, {"model", Str("gpt")}, {"dallcost", Int("7")}}, "1.4", "en-US", true, "gpt", 7},
        {"1.10 is less than 1.9: none", {{"minversion", Str("1.10")}, {"model", Str("gpt")}, {"dallcost", Int("7")}}, "1.9", "en-US", false, "gpt", 7},
        {"dallcost missing keeps the price, sets the deployment", {{"minversion", Str("9")}, {"model", Str("gpt")}}, "1.4", "en-US", false, "gpt", 3},
        {"dallcost as a text", {{"minversion", Str("1")}, {"model", Str("gpt")}, {"dallcost", Str(" 12 ")}}, "1.4", "en-US", false, "gpt", 12},
        {"dallcost as a whole double", {{"minversion", Str("1")}, {"model", Str("gpt")}, {"dallcost", Dbl(5.0)}}, "1.4", "en-US", false, "gpt", 5},
        {"dallcost 5.5 is no whole number", {{"minversion", Str("9")}, {"model", Str("gpt")}, {"dallcost", Dbl(5.5)}}, "1.4", "en-US", false, "gpt", 3},
        {"minversion missing sets nothing", {{"model", Str("gpt")}, {"dallcost", Int("7")}}, "1.4", "en-US", false, "babbage", 3},
        {"minversion 1.0.3 sets nothing", {{"minversion", Str("1.0.3")}, {"model", Str("gpt")}, {"dallcost", Int("7")}}, "1.4", "en-US", false, "babbage", 3},
        {"model missing sets nothing", {{"minversion", Str("9")}, {"dallcost", Int("7")}}, "1.4", "en-US", false, "babbage", 3},
        {"model null sets nothing", {{"minversion", Str("9")}, {"model", {{"nullValue", nullptr}}}, {"dallcost", Int("7")}}, "1.4", "en-US", false, "babbage", 3},
        {"this build's version unreadable skips the gate only", {{"minversion", Str("9")}, {"model", Str("gpt")}, {"dallcost", Int("7")}}, "1.0.3", "en-US", false, "gpt", 7},
        // This build's own version is written with a dot and read so on every device.
        {"a comma device reads 1,5 vs 1.4", {{"minversion", Str("1,5")}, {"model", Str("gpt")}, {"dallcost", Int("7")}}, "1.4", "de-DE", true, "gpt", 7},
        {"a comma device cannot read the text 1.5", {{"minversion", Str("1.5")}, {"model", Str("gpt")}, {"dallcost", Int("7")}}, "1.4", "de-DE", false, "babbage", 3},
        {"a comma device takes the number 1.5 vs 1.4", {{"minversion", Dbl(1.5)}, {"model", Str("gpt")}, {"dallcost", Int("7")}}, "1.4", "de-DE", true, "gpt", 7},
        {"a comma device, 1.5 vs 1.5: none", {{"minversion", Dbl(1.5)}, {"model", Str("gpt")}, {"dallcost", Int("7")}}, "1.5", "de-DE", false, "gpt", 7},
        {"a comma in this build's version is no version", {{"minversion", Dbl(9)}, {"model", Str("gpt")}, {"dallcost", Int("7")}}, "1,4", "de-DE", false, "gpt", 7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // The culture affects only a minversion stored as a text: under de-DE "1,5" reads as 1.5
        // and "1.5" cannot be read. A minversion stored as a number needs no parsing and works
        // under either culture.
        engine::Culture::SetCurrent(engine::Culture::Find(c.culture));
        // All cases share one scene, so the deployment, the price and the dialog are put back
        // first. Otherwise a case that changes nothing would show the values of the one before.
        ai_->SetDeploy("babbage");
        manager_->dallECost = 3;
        manager_->appVersion = c.appVersion;
        quest_->panelQuest->Open(false);
        // Closing the dialog takes some time, and a notice from the previous case would still
        // count as shown if the gate ran at once.
        StepSeconds(0.6f);
        log().Clear();
        Gate(c.fields);
        EXPECT_EQ(NoticeShown(), c.notice);
        EXPECT_EQ(ai_->deploy, c.deploy);
        EXPECT_EQ(manager_->dallECost, c.cost);
        // Missing or unreadable fields end the gate without a log line. The log was cleared after
        // the reset, so only this run is counted.
        EXPECT_EQ(log().Warnings() + log().Errors(), 0) << "the document's content fails silently";
        if (c.notice) {
            EXPECT_EQ(quest_->contentText->text, FirestoreManager::kUpdateNotice);
            EXPECT_EQ(quest_->okText->text, "OK");
            EXPECT_FALSE(quest_->BtnCancel->gameObject()->activeSelf()) << "only OK is offered";
        }
        // Showing the notice must not quit the game by itself, in any of the cases.
        EXPECT_FALSE(app().quitRequested());
    }
}

// 1.5 against 1.4 brings up the notice, and the quit is requested within the click, with no frame
// in between.
TEST_F(VersionGateTest, OkOnTheUpdateNoticeQuits) {
    manager_->appVersion = "1.4";
    Gate({{"minversion", Str("1.5")}, {"model", Str("gpt")}, {"dallcost", Int("7")}});
    ASSERT_TRUE(NoticeShown());
    EXPECT_FALSE(app().quitRequested()) << "the notice waits for the player";
    quest_->btnOk->onClick.Invoke();
    EXPECT_TRUE(app().quitRequested());
}

TEST_F(VersionGateTest, AnUnreadableDocumentChangesNothingAndAMissingOneSaysNothing) {
    manager_->dallECost = 3;
    // A version this low would bring up the notice for nearly any minversion, so a hidden notice
    // shows that no requirement was taken from the failed reads.
    manager_->appVersion = "0.1";
    log().Clear();
    Gate({}, 500);
    EXPECT_EQ(log().Warnings(), 1) << "the failed read is one line";
    Gate({}, 404);
    // The count is not cleared between the two reads, so it stays at 1 only if the 404 adds no
    // warning.
    EXPECT_EQ(log().Warnings(), 1) << "no document reads as no settings";
    EXPECT_EQ(ai_->deploy, "babbage");
    EXPECT_EQ(manager_->dallECost, 3);
    EXPECT_FALSE(NoticeShown());
}

// The sign-in path starts the gate without handing back a task, so the test waits for the notice
// instead. The notice is the gate's last step, so the price can be checked as soon as it shows.
TEST_F(VersionGateTest, ConnectingAtSignInAppliesTheGateAndPointsAtTheUsersRecord) {
    manager_->appVersion = "1.4";
    status_ = 200;
    body_ = nlohmann::json{{"fields", {{"minversion", Str("1.5")}, {"model", Str("gpt")}, {"dallcost", Int("7")}}}}.dump();
    manager_->ConnectCloudStore();
    // No frame has run yet, so the user's record must be set within the call, before the settings
    // document can have arrived.
    EXPECT_EQ(manager_->userRef, "user-1") << "the record is pointed at without waiting for the gate";
    ASSERT_TRUE(testing_support::StepUntil(app(), [&] { return NoticeShown(); }));
    EXPECT_EQ(manager_->dallECost, 7);
}

}  // namespace
}  // namespace varnel::Cloud
