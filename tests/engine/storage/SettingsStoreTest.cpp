/*
 * Checks that a store of typed key and value entries keeps its data on disk through closing, a
 * killed process and damage to its file. Most tests write through one store, drop it and open
 * another on the same folder, so that what is read comes from disk and not from memory. Entries
 * may be integers, floats, strings or text kept in separately replaceable pieces. Stores are owned
 * by the caller, and a static slot points at the current one without owning it. Opening fails only
 * through its returned error, while a damaged file is moved aside and replaced.
 */
#include "engine/storage/SettingsStore.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <limits>
#include <regex>
#include <vector>

#include "tests/support/LogCapture.h"
#include "tests/support/TempDir.h"

namespace fs = std::filesystem;
using engine::SettingsStore;

namespace {

class SettingsStoreTest : public ::testing::Test {
protected:
    // A failed open is recorded here and gives null. ASSERT cannot be used in a function that
    // returns a value, so each caller must check the pointer before using it.
    std::unique_ptr<SettingsStore> Open() {
        auto store = SettingsStore::Open(dir.Path());
        EXPECT_TRUE(store) << store.error().text;
        return std::move(store).ValueOr(nullptr);
    }

    fs::path DbPath() const { return dir.Path() / SettingsStore::kFileName; }

    // Every file of the folder whose name shows it was moved aside.
    std::vector<fs::path> MovedAside() const {
        // The whole name must match, so a moved journal, which ends in "-wal", is not counted. The
        // optional last number leaves room for a second file moved within the same second.
        static const std::regex name(R"(settings\.db\.corrupt-\d{8}-\d{6}(-\d+)?)");
        std::vector<fs::path> found;
        for (const auto& entry : fs::directory_iterator(dir.Path()))
            if (std::regex_match(entry.path().filename().string(), name)) found.push_back(entry.path());
        return found;
    }

    testing_support::TempDir dir;
};

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteFile(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

TEST_F(SettingsStoreTest, ValuesOfEveryTypeSurviveClosingAndReopening) {
    {
        // The inner scope destroys this store before the next one opens, so the values below have
        // been through the file.
        auto store = Open();
        ASSERT_TRUE(store);
        EXPECT_TRUE(store->SetInt("max", std::numeric_limits<int32_t>::max()));
        EXPECT_TRUE(store->SetInt("min", std::numeric_limits<int32_t>::min()));
        // This is the smallest normal float; writing it with a fixed number of decimals would turn
        // it into zero.
        EXPECT_TRUE(store->SetFloat("tiny", 1.17549435e-38f));
        EXPECT_TRUE(store->SetFloat("negative", -2.5f));
        EXPECT_TRUE(store->SetFloat("infinite", std::numeric_limits<float>::infinity()));
        EXPECT_TRUE(store->SetFloat("nan", std::numeric_limits<float>::quiet_NaN()));
        EXPECT_TRUE(store->SetString("UserData", R"({"coins":3,"rooms":[]})"));
        EXPECT_TRUE(store->SetString("empty", ""));
    }
    auto store = Open();
    ASSERT_TRUE(store);
    EXPECT_EQ(store->GetInt("max"), std::numeric_limits<int32_t>::max());
    EXPECT_EQ(store->GetInt("min"), std::numeric_limits<int32_t>::min());
    EXPECT_EQ(store->GetFloat("tiny"), 1.17549435e-38f);
    EXPECT_EQ(store->GetFloat("negative"), -2.5f);
    EXPECT_EQ(store->GetFloat("infinite"), std::numeric_limits<float>::infinity());
    // NaN is not equal to itself, so EXPECT_EQ cannot check it. The default of 1 makes a lost
    // entry fail the test.
    EXPECT_TRUE(std::isnan(store->GetFloat("nan", 1.0f)));
    EXPECT_EQ(store->GetString("UserData"), R"({"coins":3,"rooms":[]})");
    EXPECT_TRUE(store->HasKey("empty"));
    // A stored empty string is a value, so the default must not take its place.
    EXPECT_EQ(store->GetString("empty", "default"), "");
}

// A pieced entry reads whole, in piece-key order, whatever order the pieces were written in;
// a piece replaced or added in the middle changes only that part; the entry is one key for
// HasKey, DeleteKey and DeleteAll, and any other write replaces it whole.
TEST_F(SettingsStoreTest, APiecedEntryReadsWholeAndChangesOnePieceAtATime) {
    {
        auto store = Open();
        ASSERT_TRUE(store);
        EXPECT_FALSE(store->UpdatePieces("doc", {{"b", "x"}})) << "no pieced entry yet";
        EXPECT_FALSE(store->HasKey("doc"));
        // Given out of order on purpose. Sorted by piece key they are a, b1, c, which joins to
        // {"l":[1]}.
        ASSERT_TRUE(store->SetPieces("doc", {{"c", "]}"}, {"a", "{\"l\":["}, {"b1", "1"}}));
        EXPECT_EQ(store->GetString("doc"), "{\"l\":[1]}");
        // The key b2 sorts between b1 and c, so the text becomes {"l":[1,2]} without touching its
        // neighbours.
        ASSERT_TRUE(store->UpdatePieces("doc", {{"b2", ",2"}}));
        // One call may replace and add: b1 turns 1 into 0 and b3 appends ",3", which gives
        // {"l":[0,2,3]} from the five pieces a, b1, b2, b3 and c.
        ASSERT_TRUE(store->UpdatePieces("doc", {{"b1", "0"}, {"b3", ",3"}}));
        EXPECT_TRUE(store->IsPieced("doc"));
        store->SetString("plain", "text");
        EXPECT_FALSE(store->UpdatePieces("plain", {{"a", "x"}}));
        EXPECT_EQ(store->GetString("plain"), "text") << "a plain entry is not written piece by piece";
        EXPECT_TRUE(store->GetPieces("plain").empty());
    }
    auto store = Open();
    ASSERT_TRUE(store);
    EXPECT_EQ(store->GetString("doc"), "{\"l\":[0,2,3]}");
    EXPECT_EQ(store->GetPieces("doc").size(), 5u);
    // Pieced text has no integer value, so the default comes back as it does for a plain string.
    EXPECT_EQ(store->GetInt("doc", 7), 7);

    // Another write replaces the pieces; pieced again, it holds only the new ones.
    ASSERT_TRUE(store->SetString("doc", "whole"));
    EXPECT_FALSE(store->IsPieced("doc"));
    EXPECT_EQ(store->GetString("doc"), "whole");
    ASSERT_TRUE(store->SetPieces("doc", {{"k", "new"}}));
    EXPECT_EQ(store->GetString("doc"), "new");
    ASSERT_TRUE(store->SetPieces("other", {{"a", "1"}}));
    ASSERT_TRUE(store->DeleteKey("doc"));
    EXPECT_FALSE(store->HasKey("doc"));
    // UpdatePieces does not create an entry, even for a key that was pieced before it was deleted.
    EXPECT_FALSE(store->UpdatePieces("doc", {{"k", "again"}}));
    // An entry with no pieces still exists and reads as empty text, which is different from a
    // missing key.
    ASSERT_TRUE(store->SetPieces("doc", {}));
    EXPECT_TRUE(store->HasKey("doc"));
    EXPECT_EQ(store->GetString("doc", "default"), "");
    ASSERT_TRUE(store->DeleteAll());
    EXPECT_FALSE(store->HasKey("other"));
    EXPECT_TRUE(store->GetPieces("other").empty());
}

TEST_F(SettingsStoreTest, WriteSurvivesTheProcessBeingKilledRightAfterIt) {
    // The parent has no store open at this point, so the child does not inherit an open database.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    // The child must end inside this branch. If it returned, it would carry on with the test run
    // as a second process.
    if (child == 0) {
        auto store = SettingsStore::Open(dir.Path()).ValueOr(nullptr);
        // SIGKILL cannot be caught, so no destructor or exit handler gets to write anything late.
        // Both entries must already have left the process when their setters return true.
        if (store && store->SetString("listchat", "{\"amy\":[\"hello\"]}") && store->SetInt("Stamina", 4))
            kill(getpid(), SIGKILL);
        _exit(1);  // only reached when the writes failed
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // A failed write ends the child through _exit(1), which is a normal exit and not a signal, so
    // the two outcomes cannot be confused.
    ASSERT_TRUE(WIFSIGNALED(status)) << "the child's writes failed";
    ASSERT_EQ(WTERMSIG(status), SIGKILL);

    auto store = Open();
    ASSERT_TRUE(store);
    EXPECT_EQ(store->GetString("listchat"), "{\"amy\":[\"hello\"]}");
    EXPECT_EQ(store->GetInt("Stamina"), 4);
}

TEST_F(SettingsStoreTest, SavePutsEveryEntryIntoTheDatabaseFileItself) {
    auto store = Open();
    ASSERT_TRUE(store);
    ASSERT_TRUE(store->SetString("UserData", "saved"));
    ASSERT_TRUE(store->SetInt("Stamina", 2));
    ASSERT_TRUE(store->Save());

    // Copy the database file alone, without its journal, while the store is still open: only
    // a real checkpoint leaves the entries in it.
    testing_support::TempDir copy;
    fs::copy_file(DbPath(), copy.Path() / SettingsStore::kFileName);
    auto copied = SettingsStore::Open(copy.Path()).ValueOr(nullptr);
    ASSERT_TRUE(copied);
    EXPECT_EQ(copied->GetString("UserData"), "saved");
    EXPECT_EQ(copied->GetInt("Stamina"), 2);
}

TEST_F(SettingsStoreTest, DeleteKeyRemovesOneEntryAndDeleteAllRemovesEvery) {
    auto store = Open();
    ASSERT_TRUE(store);
    store->SetInt("a", 1);
    store->SetFloat("b", 2.0f);
    store->SetString("c", "three");
    EXPECT_FALSE(store->HasKey("missing"));

    EXPECT_TRUE(store->DeleteKey("a"));
    EXPECT_FALSE(store->HasKey("a"));
    EXPECT_EQ(store->GetInt("a", -1), -1);
    EXPECT_TRUE(store->HasKey("b"));
    // Deleting a key that is not there counts as success, since the wanted state already holds.
    EXPECT_TRUE(store->DeleteKey("missing"));

    EXPECT_TRUE(store->DeleteAll());
    // Dropped first on purpose: in a plain assignment, Open() would run while the old store was
    // still alive.
    store.reset();
    store = Open();
    ASSERT_TRUE(store);
    EXPECT_FALSE(store->HasKey("b"));
    EXPECT_FALSE(store->HasKey("c"));
    EXPECT_TRUE(store->SetString("c", "again"));
    EXPECT_EQ(store->GetString("c"), "again");
}

TEST_F(SettingsStoreTest, ReadingAsAnotherTypeGivesTheDefaultAndTheLastWriteSetsTheType) {
    auto store = Open();
    ASSERT_TRUE(store);
    store->SetInt("int", 7);
    store->SetFloat("float", 7.5f);
    // The text "7" looks like the integer 7 above, but a read never converts between types.
    store->SetString("string", "7");

    EXPECT_EQ(store->GetFloat("int", -1.0f), -1.0f);
    EXPECT_EQ(store->GetString("int", "none"), "none");
    EXPECT_EQ(store->GetInt("float", -1), -1);
    EXPECT_EQ(store->GetString("float", "none"), "none");
    EXPECT_EQ(store->GetInt("string", -1), -1);
    EXPECT_EQ(store->GetFloat("string", -1.0f), -1.0f);

    store->SetString("int", "now text");
    EXPECT_EQ(store->GetInt("int", -1), -1);
    EXPECT_EQ(store->GetString("int"), "now text");
}

TEST_F(SettingsStoreTest, AwkwardKeysAndValuesRoundTrip) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"it's", "\"double\" and 'single' quotes"},
        {"'; DROP TABLE entries; --", "x'); DELETE FROM entries; --"},
        {"名前", "こんにちは, Grüße, emoji \xF0\x9F\x98\x80"},
        {"", "empty key"},
        {"%_*?", "LIKE wildcards and \\ backslash"},
        {"long", std::string(100000, 'z')},
    };
    {
        auto store = Open();
        ASSERT_TRUE(store);
        for (const auto& [key, value] : cases) EXPECT_TRUE(store->SetString(key, value)) << key;
    }
    auto store = Open();
    ASSERT_TRUE(store);
    for (const auto& [key, value] : cases) EXPECT_EQ(store->GetString(key), value) << key;
    // The stored keys "it's" and "%_*?" must match only as a whole: a quote must not cut a key
    // short, and a percent sign must not act as a wildcard.
    EXPECT_FALSE(store->HasKey("it"));
    EXPECT_FALSE(store->HasKey("%"));
}

// Two kinds of damage: a file that was never a database, and a real store whose pages were
// overwritten (its header is still valid, so only reading the pages finds it).
TEST_F(SettingsStoreTest, DamagedDatabaseIsMovedAsideWithAnErrorAndAFreshStoreWorks) {
    const std::string garbage = "this is not a database, just some text left in its place\n";
    WriteFile(DbPath(), garbage);
    // The journal belongs to the damaged file and has to move with it; left in place, it would sit
    // beside the fresh database under the name of that one's own journal.
    WriteFile(dir.Path() / "settings.db-wal", "stale journal");
    {
        testing_support::LogCapture log;
        auto store = Open();
        ASSERT_TRUE(store);
        EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "damaged.*moved it aside"));
        EXPECT_FALSE(store->HasKey("anything"));
        EXPECT_TRUE(store->SetInt("Stamina", 5));
    }
    auto moved = MovedAside();
    ASSERT_EQ(moved.size(), 1u);
    EXPECT_EQ(ReadFile(moved[0]), garbage);
    EXPECT_EQ(ReadFile(moved[0].string() + "-wal"), "stale journal");

    // Damage the fresh store's table pages in turn; its first move-aside must not be overwritten.
    {
        auto store = Open();
        ASSERT_TRUE(store);
        EXPECT_EQ(store->GetInt("Stamina"), 5);
        // 200 values of 100 bytes make 20000 bytes, more than the 12288 the size check below asks
        // for, so there are pages to damage after the first 4096 bytes.
        for (int i = 0; i < 200; ++i) store->SetString("key" + std::to_string(i), std::string(100, 'v'));
        // Save brings the rows into the database file itself, which is the file damaged next.
        ASSERT_TRUE(store->Save());
    }
    std::string bytes = ReadFile(DbPath());
    ASSERT_GT(bytes.size(), 3 * 4096u);
    std::fill(bytes.begin() + 4096, bytes.end(), '\xAB');
    WriteFile(DbPath(), bytes);

    testing_support::LogCapture log;
    auto store = Open();
    ASSERT_TRUE(store);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "damaged.*moved it aside"));
    EXPECT_FALSE(store->HasKey("Stamina"));
    EXPECT_TRUE(store->SetString("UserData", "new"));
    EXPECT_EQ(store->GetString("UserData"), "new");
    // Both files moved aside are still there, so the second move chose a name of its own.
    EXPECT_EQ(MovedAside().size(), 2u);
}

TEST_F(SettingsStoreTest, CurrentStoreSlotIsClearedWhenItsStoreGoesAway) {
    auto store = Open();
    ASSERT_TRUE(store);
    SettingsStore::SetCurrent(store.get());
    EXPECT_EQ(SettingsStore::Current(), store.get());

    // The folder "other" does not exist yet, so Open has to make it. This store was never made
    // current, and its end must leave the slot alone.
    auto other = SettingsStore::Open(dir.Path() / "other").ValueOr(nullptr);
    ASSERT_TRUE(other);
    other.reset();
    EXPECT_EQ(SettingsStore::Current(), store.get());
    // The slot holds a bare pointer, so the store has to clear it on destruction or Current()
    // would return a dangling one.
    store.reset();
    EXPECT_EQ(SettingsStore::Current(), nullptr);
}

TEST_F(SettingsStoreTest, AStoreThatCannotBeMadeIsOneErrorForTheCaller) {
    // A file where the folder should be: neither the folder nor the database can be made.
    std::ofstream(dir.Path() / "taken") << "x";
    testing_support::LogCapture log;
    // The first path is itself a regular file, the second would need that file to be a folder.
    // Both must come back as an error that names the folder asked for.
    for (const fs::path& folder : {dir.Path() / "taken", dir.Path() / "taken" / "deeper"}) {
        const auto store = SettingsStore::Open(folder);
        ASSERT_FALSE(store) << folder;
        EXPECT_EQ(store.error().kind, engine::ErrorKind::Io) << folder;
        EXPECT_NE(store.error().text.find(folder.string()), std::string::npos) << store.error().text;
    }
    EXPECT_EQ(log.Errors(), 0) << "the caller decides whether and how to say it";
}

}  // namespace
