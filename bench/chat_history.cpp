// Cost of one chat message with a long stored history: 2,000 text messages and 50 pictures
// (about 10 MB of JSON), where every message rewrites the whole entry. Beside it, the parts of
// that cost: the JSON text alone, the settings store's write of it, and a plain SQLite write of
// the same bytes as one value (same journal settings as the store), the floor of any design that
// keeps the histories as one entry. Run with --benchmark_repetitions to see the disk's spread.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <string>
#include <unistd.h>

#include "engine/core/Application.h"
#include "engine/core/Base64.h"
#include "engine/core/GameObject.h"
#include "engine/core/Lifecycle.h"
#include "engine/core/Log.h"
#include "engine/storage/SettingsStore.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/VerticalLayoutGroup.h"
#include "engine/services/EngineServices.h"
#include "src/conversation/ChatConversation.h"
#include "src/conversation/ChatHistoryStore.h"

namespace {

namespace fs = std::filesystem;
using Varnel::ChatData;
using Varnel::ChatDict;

constexpr int kTexts = 2000;
constexpr int kPictures = 50;
constexpr size_t kPictureBytes = 150000;  // a 512 x 512 JPEG of a drawing; 200,000 Base64 characters

ChatDict MakeHistory() {
    std::mt19937 random(7);
    ChatDict dict;
    const char* names[] = {"Ann", "Bo", "Cleo", "Dev"};
    for (int i = 0; i < kTexts; ++i) {
        const bool player = i % 2 == 0;
        const std::string name = names[i % 4];
        dict[name].push_back(ChatData{player ? "Player" : name, player ? "m" : name,
                                      "Message " + std::to_string(i) +
                                          ": what a lovely evening, shall we plant tomatoes in the garden tomorrow?",
                                      "12/24/2026 7:15:42 PM", false});
    }
    std::vector<std::uint8_t> bytes(kPictureBytes);
    for (int i = 0; i < kPictures; ++i) {
        for (auto& b : bytes) b = static_cast<std::uint8_t>(random());
        const std::string name = names[i % 4];
        dict[name].push_back(ChatData{name, name, engine::Base64::Encode(bytes), "12/24/2026 7:20:00 PM", true});
    }
    return dict;
}

const ChatDict& History() {
    static const ChatDict dict = MakeHistory();
    return dict;
}

const std::string& HistoryText() {
    static const std::string text = Varnel::ChatHistoryJson::Write(History());
    return text;
}

struct TempFolder {
    fs::path path = fs::temp_directory_path() / ("bench-chat-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    TempFolder() { fs::create_directories(path); }
    ~TempFolder() { fs::remove_all(path); }
    static inline int counter = 0;
};

void NewChatWithLongHistory(benchmark::State& state) {
    engine::Logger::SetStderr(false);
    TempFolder folder;
    auto store = engine::SettingsStore::Open(folder.path).ValueOr(nullptr);
    engine::SettingsStore::SetCurrent(store.get());
    engine::Application app;
    engine::AddEngineServices(app);
    Varnel::ChatConversation* chat = nullptr;
    {
        engine::BuildScope scope;
        engine::GameObject* canvas = engine::GameObject::Create("Canvas");
        canvas->AddComponent<engine::Canvas>();
        engine::GameObject* window = engine::GameObject::Create("chatWindow", canvas->transform());
        window->AddComponent<engine::RectTransform>();
        chat = window->AddComponent<Varnel::ChatConversation>();
        engine::GameObject* list = engine::GameObject::Create("contentMessage", window->transform());
        list->AddComponent<engine::RectTransform>();
        list->AddComponent<engine::VerticalLayoutGroup>();
        engine::GameObject* templates = engine::GameObject::Create("Templates");
        templates->SetActive(false);
        engine::GameObject* bubble = engine::GameObject::Create("yourMessagePrefab", templates->transform());
        bubble->AddComponent<engine::RectTransform>();
        auto* message = bubble->AddComponent<Varnel::MessageText>();
        engine::GameObject* label = engine::GameObject::Create("text", bubble->transform());
        label->AddComponent<engine::RectTransform>();
        message->textLegacy = label->AddComponent<engine::Text>();
        message->layoutElement = bubble->AddComponent<engine::LayoutElement>();
        chat->yourMessagePrefab = message;
        chat->otherMessagePrefab = message;
        chat->otherMessageImagePrefab = message;
        chat->contentMessage = list->transform();
    }
    app.Step(1.0f / 60);
    store->SetString(chat->saveChatKey, HistoryText());
    chat->LoadChat("Nobody");

    int sent = 0;
    for (auto _ : state) {
        chat->NewChat(chat->playerUid, chat->playerName, "Good morning! Did you sleep well?", "Ann", false);
        state.PauseTiming();
        // One frame per message, as in play, so the list's relayout routines finish; bubbles
        // piling up past a screenful would only measure the list.
        app.Step(1.0f / 60);
        if (++sent % 32 == 0) chat->LoadChat("Nobody");
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(HistoryText().size()));
    state.counters["entry_MB"] = static_cast<double>(store->GetString(chat->saveChatKey).size()) / 1e6;
    engine::SettingsStore::SetCurrent(nullptr);
}
BENCHMARK(NewChatWithLongHistory)->Unit(benchmark::kMillisecond);

void HistoryToJson(benchmark::State& state) {
    const ChatDict& dict = History();
    for (auto _ : state) benchmark::DoNotOptimize(Varnel::ChatHistoryJson::Write(dict));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(HistoryText().size()));
}
BENCHMARK(HistoryToJson)->Unit(benchmark::kMillisecond);

void HistoryFromJson(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(Varnel::ChatHistoryJson::Read(HistoryText()));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(HistoryText().size()));
}
BENCHMARK(HistoryFromJson)->Unit(benchmark::kMillisecond);

// The bytes a run of messages writes: the history's JSON, growing by one message a write as
// NewChat's entry does (arg 1), or the very same bytes every time (arg 0; SQLite then overwrites
// the value's pages in place and skips those that did not change, which no real message allows).
class EntryBytes {
public:
    explicit EntryBytes(bool growing) : growing_(growing), text_(HistoryText()) {}
    const std::string& Next() {
        if (growing_)
            text_.insert(text_.size() - 2, R"(,{"senderuid":"Player","sendername":"m","text":"Good morning! Did you sleep well?","time":"12/25/2026 8:00:00 AM","texture":false})");
        return text_;
    }

private:
    bool growing_;
    std::string text_;
};

void SettingsStoreWrite(benchmark::State& state) {
    engine::Logger::SetStderr(false);
    TempFolder folder;
    auto store = engine::SettingsStore::Open(folder.path).ValueOr(nullptr);
    EntryBytes bytes(state.range(0) != 0);
    store->SetString("listchat", HistoryText());
    for (auto _ : state) store->SetString("listchat", bytes.Next());
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(HistoryText().size()));
}
BENCHMARK(SettingsStoreWrite)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// What NewChat costs without the window: append one message, write the JSON, store it.
void AppendWriteAndStore(benchmark::State& state) {
    engine::Logger::SetStderr(false);
    TempFolder folder;
    auto store = engine::SettingsStore::Open(folder.path).ValueOr(nullptr);
    ChatDict dict = History();
    store->SetString("listchat", HistoryText());
    for (auto _ : state) {
        dict["Ann"].push_back(ChatData{"Player", "m", "Good morning! Did you sleep well?", "12/25/2026 8:00:00 AM", false});
        store->SetString("listchat", Varnel::ChatHistoryJson::Write(dict));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(HistoryText().size()));
}
BENCHMARK(AppendWriteAndStore)->Unit(benchmark::kMillisecond);

// The reference: one table, one prepared upsert of the bytes as one value, WAL with
// synchronous=NORMAL, nothing else.
void PlainSqliteWrite(benchmark::State& state) {
    TempFolder folder;
    sqlite3* db = nullptr;
    sqlite3_open((folder.path / "plain.db").c_str(), &db);
    sqlite3_exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; CREATE TABLE kv(key TEXT PRIMARY KEY, value)",
                 nullptr, nullptr, nullptr);
    sqlite3_stmt* upsert = nullptr;
    sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO kv(key, value) VALUES(?1, ?2)", -1, &upsert, nullptr);
    EntryBytes bytes(state.range(0) != 0);
    auto write = [&](const std::string& text) {
        sqlite3_bind_text(upsert, 1, "listchat", -1, SQLITE_STATIC);
        sqlite3_bind_text(upsert, 2, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
        if (sqlite3_step(upsert) != SQLITE_DONE) state.SkipWithError(sqlite3_errmsg(db));
        sqlite3_reset(upsert);
    };
    write(HistoryText());
    for (auto _ : state) write(bytes.Next());
    sqlite3_finalize(upsert);
    sqlite3_close(db);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(HistoryText().size()));
}
BENCHMARK(PlainSqliteWrite)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// One chat line stored the way NewChat stores it now (the history keeper appends one piece to the
// "listchat" entry) with 10, 1,000 and 30,000 lines already stored, beside the reference: a raw
// SQLite insert of the same bytes as one row into a table already holding as many rows, same
// journal settings, timed in the same iterations. append_ratio is the first over the second.
void AppendOneLine(benchmark::State& state) {
    engine::Logger::SetStderr(false);
    TempFolder folder;
    auto store = engine::SettingsStore::Open(folder.path).ValueOr(nullptr);
    const int lines = static_cast<int>(state.range(0));
    const ChatData line{"Player", "m", "Good morning! Did you sleep well? Shall we plant tomatoes today?", "12/25/2026 8:00:00 AM",
                        false};
    ChatDict dict;
    dict["Bo"].push_back(ChatData{"Bo", "Bo", "a picture-less friend", "12/24/2026 7:15:42 PM", false});
    for (int i = 0; i < lines; ++i) dict["Ann"].push_back(line);
    Varnel::ChatHistoryStore history;
    history.WriteAll(*store, "listchat", dict);

    sqlite3* db = nullptr;
    sqlite3_open((folder.path / "plain.db").c_str(), &db);
    sqlite3_exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; CREATE TABLE lines(id INTEGER PRIMARY KEY, value)",
                 nullptr, nullptr, nullptr);
    std::string bytes;
    Varnel::ChatHistoryJson::AppendMessage(bytes, line);
    bytes.insert(bytes.begin(), ',');
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO lines(value) VALUES(?1)", -1, &insert, nullptr);
    auto raw = [&] {
        sqlite3_bind_text(insert, 1, bytes.data(), static_cast<int>(bytes.size()), SQLITE_STATIC);
        if (sqlite3_step(insert) != SQLITE_DONE) state.SkipWithError(sqlite3_errmsg(db));
        sqlite3_reset(insert);
    };
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    for (int i = 0; i < lines; ++i) raw();
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);

    using Clock = std::chrono::steady_clock;
    Clock::duration appendTime{}, rawTime{};
    for (auto _ : state) {
        dict["Ann"].push_back(line);
        const auto t0 = Clock::now();
        if (!history.Append(*store, "listchat", dict, "Ann", line)) state.SkipWithError("the line was not stored");
        const auto t1 = Clock::now();
        raw();
        const auto t2 = Clock::now();
        appendTime += t1 - t0;
        rawTime += t2 - t1;
    }
    sqlite3_finalize(insert);
    sqlite3_close(db);
    const double n = static_cast<double>(state.iterations());
    const double appendUs = std::chrono::duration<double, std::micro>(appendTime).count() / n;
    const double rawUs = std::chrono::duration<double, std::micro>(rawTime).count() / n;
    state.counters["append_us"] = appendUs;
    state.counters["raw_insert_us"] = rawUs;
    state.counters["append_ratio"] = appendUs / rawUs;
    state.counters["line_bytes"] = static_cast<double>(bytes.size());
    const auto stored = Varnel::ChatHistoryJson::Read(store->GetString("listchat"));
    if (!stored || stored->at("Ann").size() != dict["Ann"].size()) state.SkipWithError("the stored history lost lines");
}
BENCHMARK(AppendOneLine)->ArgName("lines")->Arg(10)->Arg(1000)->Arg(30000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
