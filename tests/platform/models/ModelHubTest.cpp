#include "platform/models/ModelHub.h"

#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "platform/models/HubCache.h"
#include "platform/models/HubHttp.h"
#include "tests/platform/models/FakeHub.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using engine::ErrorKind;
using platform::models::FileRef;
using platform::models::ModelHub;
using platform::models::Progress;
using testing_support::FakeHub;

constexpr const char* kRepo = "owner/tiny";
constexpr size_t kModelSize = 300 * 1024;

std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class ModelHubTest : public ::testing::Test {
protected:
    ModelHubTest() {
        hub.Add(kRepo, "config.json", R"({"hidden_size": 64})", false);
        hub.Add(kRepo, "weights/model.bin", FakeHub::Bytes(kModelSize), true);
    }
    fs::path RepoDir() const { return cache.Path() / "models--owner--tiny"; }
    fs::path Partial() const { return RepoDir() / "blobs" / (hub.Get(kRepo, "weights/model.bin").etag + ".incomplete"); }
    ModelHub Hub() const { return ModelHub(settings); }

    FakeHub hub;
    testing_support::TempDir cache;
    platform::models::HubSettings settings = hub.Settings(cache.Path());
    FileRef model{kRepo, "weights/model.bin"};
    FileRef config{kRepo, "config.json"};
};

TEST_F(ModelHubTest, FetchWritesTheHubCacheLayoutForSmallAndRedirectedFiles) {
    ModelHub modelHub = Hub();
    for (const FileRef& ref : {config, model}) {
        SCOPED_TRACE(ref.file);
        std::vector<Progress> seen;
        auto path = modelHub.Fetch(ref, [&](const Progress& p) {
            seen.push_back(p);
            return true;
        });
        ASSERT_TRUE(path.ok()) << path.error().text;
        const auto& file = hub.Get(kRepo, ref.file);
        EXPECT_EQ(*path, RepoDir() / "snapshots" / FakeHub::kCommit / ref.file);
        EXPECT_EQ(ReadAll(*path), file.body);
        // A relative link into blobs/, named by the etag (the sha256 of a large file), so the
        // hub's own tools read the same cache.
        ASSERT_TRUE(fs::is_symlink(*path));
        const fs::path target = fs::read_symlink(*path);
        EXPECT_TRUE(target.is_relative()) << target;
        EXPECT_EQ(fs::canonical(*path), fs::canonical(RepoDir() / "blobs" / file.etag));
        EXPECT_EQ(ReadAll(RepoDir() / "refs" / "main"), FakeHub::kCommit);
        EXPECT_FALSE(fs::exists(RepoDir() / "blobs" / (file.etag + ".incomplete")));
        ASSERT_FALSE(seen.empty());
        EXPECT_EQ(seen.back().done, file.body.size());
        EXPECT_EQ(seen.back().total, file.body.size());
        EXPECT_EQ(modelHub.Cached(ref), *path);
    }
    // The large file came from the storage host the hub redirected to.
    ASSERT_EQ(hub.CdnRequests().size(), 1u);
    EXPECT_FALSE(hub.CdnRequests()[0].HasHeader("Range"));
}

TEST_F(ModelHubTest, TheTokenGoesToTheHubButNeverToTheStorageHost) {
    settings.token = "hf_loopbackSecretToken";
    ASSERT_TRUE(Hub().Fetch(model).ok());
    ASSERT_FALSE(hub.HubRequests("HEAD").empty());
    for (const auto& request : hub.HubRequests("HEAD"))
        EXPECT_EQ(request.Header("Authorization"), "Bearer hf_loopbackSecretToken");
    ASSERT_EQ(hub.CdnRequests().size(), 1u);
    EXPECT_FALSE(hub.CdnRequests()[0].HasHeader("Authorization"));
    EXPECT_EQ(hub.CdnRequests()[0].target, "/blobs/" + hub.Get(kRepo, "weights/model.bin").etag + "?signature=abc");
}

TEST(HubHttpTest, TheTokenTravelsOnlyOverHttpsOrToThisMachine) {
    using platform::models::Origin;
    using platform::models::TokenMayGoTo;
    struct Case {
        std::string url, origin;
        bool token;
    };
    const std::vector<Case> cases = {
        {"https://huggingface.co/owner/name/resolve/main/a", "https://huggingface.co:443", true},
        {"https://HF.example:8443?x", "https://hf.example:8443", true},
        {"http://127.0.0.1:8080/api", "http://127.0.0.1:8080", true},
        {"http://localhost/x", "http://localhost:80", true},
        {"http://[::1]:9/x", "http://[::1]:9", true},
        {"http://mirror.example/x", "http://mirror.example:80", false},
        {"http://127.0.0.1.evil.example/x", "http://127.0.0.1.evil.example:80", false},
        {"http://user@127.0.0.2:1@evil.example/", "http://evil.example:80", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(Origin(c.url), c.origin);
        EXPECT_EQ(TokenMayGoTo(Origin(c.url)), c.token);
    }
}

TEST_F(ModelHubTest, ASecondFetchReusesTheCacheAndNeedsNoNetwork) {
    auto first = Hub().Fetch(model);
    ASSERT_TRUE(first.ok()) << first.error().text;
    const size_t downloads = hub.CdnRequests().size();

    // Online: one question to the hub, no second download.
    auto again = Hub().Fetch(model);
    ASSERT_TRUE(again.ok()) << again.error().text;
    EXPECT_EQ(*again, *first);
    EXPECT_EQ(hub.CdnRequests().size(), downloads);

    // By commit hash, or offline: not even the question.
    const size_t asked = hub.hub().RequestCount();
    FileRef pinned = model;
    pinned.revision = FakeHub::kCommit;
    EXPECT_EQ(Hub().Fetch(pinned).ValueOr(fs::path()), *first);
    settings.offline = true;
    EXPECT_EQ(Hub().Fetch(model).ValueOr(fs::path()), *first);
    EXPECT_EQ(hub.hub().RequestCount(), asked);

    // A hub that cannot be reached: the cached file, with a warning.
    settings.offline = false;
    settings.endpoint = "http://127.0.0.1:1";
    testing_support::LogCapture log;
    EXPECT_EQ(Hub().Fetch(model).ValueOr(fs::path()), *first);
}

TEST_F(ModelHubTest, OfflineWithoutTheFileSaysSoAndSendsNothing) {
    settings.offline = true;
    auto result = Hub().Fetch(model);
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error().kind, ErrorKind::Unavailable);
    EXPECT_NE(result.error().text.find("HF_HUB_OFFLINE"), std::string::npos) << result.error().text;
    EXPECT_NE(result.error().text.find("owner/tiny/weights/model.bin"), std::string::npos) << result.error().text;
    EXPECT_EQ(hub.hub().RequestCount(), 0u);
    EXPECT_FALSE(Hub().ListFiles(kRepo).ok());
}

TEST_F(ModelHubTest, ACutDownloadResumesWithARange) {
    hub.CutAfter(100 * 1024);
    auto path = Hub().Fetch(model);
    ASSERT_TRUE(path.ok()) << path.error().text;
    EXPECT_EQ(ReadAll(*path), hub.Get(kRepo, "weights/model.bin").body);
    const auto downloads = hub.CdnRequests();
    ASSERT_EQ(downloads.size(), 2u);
    EXPECT_EQ(downloads[1].Header("Range"), "bytes=102400-");
}

TEST_F(ModelHubTest, ADownloadCutEveryTimeKeepsItsPartAndTheNextFetchResumes) {
    hub.CutAfter(50 * 1024, 3);
    auto broken = Hub().Fetch(model);
    ASSERT_FALSE(broken.ok());
    EXPECT_EQ(broken.error().kind, ErrorKind::Unavailable);
    EXPECT_NE(broken.error().text.find("broke off"), std::string::npos) << broken.error().text;
    EXPECT_EQ(fs::file_size(Partial()), 150u * 1024);
    EXPECT_FALSE(Hub().Cached(model));

    auto path = Hub().Fetch(model);
    ASSERT_TRUE(path.ok()) << path.error().text;
    EXPECT_EQ(ReadAll(*path), hub.Get(kRepo, "weights/model.bin").body);
    EXPECT_EQ(hub.CdnRequests().back().Header("Range"), "bytes=153600-");
}

TEST_F(ModelHubTest, ADamagedDownloadIsDeletedAndReported) {
    hub.Damage();
    auto result = Hub().Fetch(model);
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error().kind, ErrorKind::Invalid);
    EXPECT_NE(result.error().text.find("sha256"), std::string::npos) << result.error().text;
    EXPECT_FALSE(fs::exists(Partial()));
    EXPECT_FALSE(Hub().Cached(model));
    // Once the storage host mends, the next fetch starts afresh.
    hub.Damage(false);
    EXPECT_TRUE(Hub().Fetch(model).ok());
}

TEST_F(ModelHubTest, CancellingStopsTheDownloadAndKeepsItsPart) {
    hub.StallAfter(64 * 1024);
    auto result = Hub().Fetch(model, [](const Progress& p) { return p.done == 0; });
    hub.Release();
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error().kind, ErrorKind::Cancelled);
    EXPECT_EQ(fs::file_size(Partial()), 64u * 1024);
    EXPECT_FALSE(Hub().Cached(model));

    auto resumed = Hub().Fetch(model);
    ASSERT_TRUE(resumed.ok()) << resumed.error().text;
    EXPECT_EQ(hub.CdnRequests().back().Header("Range"), "bytes=65536-");
}

TEST_F(ModelHubTest, HubRefusalsNameWhatWasMissing) {
    struct Case {
        FileRef ref;
        ErrorKind kind;
        std::vector<std::string> words;
    };
    const std::vector<Case> cases = {
        {{kRepo, "missing.json"}, ErrorKind::NotFound, {"not found", "missing.json", "owner/tiny"}},
        {{"owner/unknown", "config.json"}, ErrorKind::NotFound, {"not found", "owner/unknown"}},
        {{kRepo, "config.json", "v9"}, ErrorKind::NotFound, {"not found", "v9", "owner/tiny"}},
        {{"../escape", "config.json"}, ErrorKind::Invalid, {"../escape"}},
        {{kRepo, "../../etc/passwd"}, ErrorKind::Invalid, {".."}},
        {{kRepo, "/abs"}, ErrorKind::Invalid, {"/abs"}},
        {{kRepo, "config.json", "../main"}, ErrorKind::Invalid, {"revision"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ref.Describe());
        auto result = Hub().Fetch(c.ref);
        ASSERT_FALSE(result.ok());
        EXPECT_EQ(result.error().kind, c.kind);
        for (const auto& word : c.words) EXPECT_NE(result.error().text.find(word), std::string::npos) << result.error().text;
    }
    EXPECT_TRUE(fs::is_empty(cache.Path()) || !fs::exists(cache.Path() / "models--owner--unknown"));
}

TEST_F(ModelHubTest, AnEndpointThatIsNoHubIsReportedNotCached) {
    testing_support::LoopbackHttpServer plain([](const auto&, httplib::Response& res) { res.set_content("hello", "text/plain"); });
    settings.endpoint = plain.Url("");
    auto result = Hub().Fetch(config);
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error().kind, ErrorKind::Invalid);
    EXPECT_NE(result.error().text.find("HF_ENDPOINT"), std::string::npos) << result.error().text;
}

TEST_F(ModelHubTest, AFileAnotherHubClientCachedIsUsedAsItIs) {
    // The layout the hub's own client leaves: blob, relative link, ref.
    const auto& file = hub.Get(kRepo, "config.json");
    fs::create_directories(RepoDir() / "blobs");
    fs::create_directories(RepoDir() / "snapshots" / FakeHub::kCommit);
    fs::create_directories(RepoDir() / "refs");
    std::ofstream(RepoDir() / "blobs" / file.etag) << file.body;
    fs::create_symlink(fs::path("../../blobs") / file.etag, RepoDir() / "snapshots" / FakeHub::kCommit / "config.json");
    std::ofstream(RepoDir() / "refs" / "main") << FakeHub::kCommit;

    EXPECT_EQ(Hub().Cached(config), RepoDir() / "snapshots" / FakeHub::kCommit / "config.json");
    settings.offline = true;
    EXPECT_TRUE(Hub().Fetch(config).ok());
    settings.offline = false;
    EXPECT_TRUE(Hub().Fetch(config).ok());
    EXPECT_TRUE(hub.HubRequests("GET").empty());
}

TEST_F(ModelHubTest, ListFilesAsksTheApiAndFallsBackToTheCachedSnapshot) {
    auto listed = Hub().ListFiles(kRepo);
    ASSERT_TRUE(listed.ok()) << listed.error().text;
    EXPECT_EQ(*listed, (std::vector<std::string>{"config.json", "weights/model.bin"}));
    EXPECT_EQ(hub.HubRequests("GET").at(0).path, "/api/models/owner/tiny/revision/main");

    auto unknown = Hub().ListFiles("owner/unknown");
    ASSERT_FALSE(unknown.ok());
    EXPECT_EQ(unknown.error().kind, ErrorKind::NotFound);

    ASSERT_TRUE(Hub().Fetch(config).ok());
    settings.offline = true;
    EXPECT_EQ(Hub().ListFiles(kRepo).ValueOr(std::vector<std::string>{}), std::vector<std::string>{"config.json"});
}

TEST_F(ModelHubTest, TheCacheListingShowsRepositoriesFilesAndSizes) {
    ASSERT_TRUE(Hub().Fetch(config).ok());
    ASSERT_TRUE(Hub().Fetch(model).ok());
    const auto repos = platform::models::HubCache(cache.Path()).List();
    ASSERT_EQ(repos.size(), 1u);
    EXPECT_EQ(repos[0].repo, kRepo);
    EXPECT_EQ(repos[0].revisions, std::vector<std::string>{"main"});
    ASSERT_EQ(repos[0].files.size(), 2u);
    EXPECT_EQ(repos[0].files[1].path, "weights/model.bin");
    EXPECT_EQ(repos[0].files[1].size, kModelSize);
    EXPECT_EQ(repos[0].bytes, kModelSize + hub.Get(kRepo, "config.json").body.size());
}

}  // namespace
