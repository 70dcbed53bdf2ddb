// Cost of writing and reading the save document at a typical size (10 characters, 10 rooms) and
// at a size far beyond any real house (1,000 of each), beside nlohmann::json's parse and dump of
// the very same text as the yardstick: the save read goes from text to records in one pass, the
// library's parse alone only builds its tree. Then time and peak heap of reading saves of 1, 10
// and 50 MB, of typical records and of empty ones ({} after {}), beside the size of the text, and
// the same for Normalize (what `save normalize` runs), which holds no records.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <ostream>
#include <streambuf>
#include <nlohmann/json.hpp>
#include <string>

#include "src/data/UserDataJson.h"

// Every allocation of the program is counted, so a benchmark can report the most heap that was
// live at once while it ran.
namespace {

std::atomic<std::size_t> liveBytes{0};
std::atomic<std::size_t> peakBytes{0};

void* Allocate(std::size_t size) {
    void* p = std::malloc(size == 0 ? 1 : size);
    if (!p) throw std::bad_alloc();
    const std::size_t now = liveBytes.fetch_add(malloc_usable_size(p), std::memory_order_relaxed) +
                            malloc_usable_size(p);
    std::size_t peak = peakBytes.load(std::memory_order_relaxed);
    while (now > peak && !peakBytes.compare_exchange_weak(peak, now, std::memory_order_relaxed)) {
    }
    return p;
}

void Release(void* p) noexcept {
    if (!p) return;
    liveBytes.fetch_sub(malloc_usable_size(p), std::memory_order_relaxed);
    std::free(p);
}

}  // namespace

void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
void operator delete(void* p) noexcept { Release(p); }
void operator delete[](void* p) noexcept { Release(p); }
void operator delete(void* p, std::size_t) noexcept { Release(p); }
void operator delete[](void* p, std::size_t) noexcept { Release(p); }

namespace {

using namespace Scripts::Data;

UserData MakeDocument(int count) {
    UserData data;
    auto& characters = data.characters.emplace();
    auto& positions = data.charactersPos.emplace();
    for (int i = 0; i < count; ++i) {
        auto c = std::make_shared<CharacterData>();
        c->name = "Companion " + std::to_string(i);
        c->description =
            "A cheerful gardener who loves rainy afternoons, old films and talking about the stars. "
            "Speaks softly, laughs often and remembers every birthday.";
        c->skinIndex = i % 5;
        c->hairIndex = i % 7;
        c->hairColorHex = "A0522D";
        c->bodyIndex = i % 4;
        c->eyeColorHex = "2E8B57";
        c->eyeout = 0.25f;
        c->eyein = 0.0f;
        c->smile = 1.0f / static_cast<float>(i + 3);
        c->closeeye = 0.1f;
        c->brownout = 0.0f;
        c->brownin = 0.7f;
        c->audioPitch = 1.0f + static_cast<float>(i % 10) / 30.0f;
        characters.push_back(std::move(c));
        positions.push_back(CharacterPosition{i % count, static_cast<float>(i) * 12.5f + 0.3f, 0.0f, -1.75f});
    }
    RoomData room;
    room.position = Value3{};
    auto& items = room.items.emplace();
    for (int i = 0; i < count; ++i) {
        Item item;
        item.itemIndex = "room_" + std::to_string(i % 6);
        item.position = Value3{static_cast<float>(i) * 12.5f, 0.0f, 0.0f};
        item.euler = Value3{0.0f, (i % 2) ? 180.0f : 0.0f, 0.0f};
        item.parent = "Rooms";
        items.push_back(std::move(item));
    }
    data.rooms.emplace().push_back(std::move(room));
    return data;
}

// A save of typical records of about megabytes × 10^6 bytes.
std::string TypicalSave(int megabytes) {
    const std::size_t perThousand = UserDataJson::Write(MakeDocument(1000)).size();
    const auto count = static_cast<int>(static_cast<double>(megabytes) * 1e6 / static_cast<double>(perThousand) * 1000);
    return UserDataJson::Write(MakeDocument(count));
}

// A save of nothing but empty character records, {} after {}, of about megabytes × 10^6 bytes.
std::string EmptyRecordsSave(int megabytes) {
    const std::size_t count = static_cast<std::size_t>(megabytes) * 1'000'000 / 3;
    std::string text = "{\"characters\":[";
    text.reserve(count * 3 + 20);
    for (std::size_t i = 0; i < count; ++i) text.append(i == 0 ? "{}" : ",{}");
    text.append("]}");
    return text;
}

void Write(benchmark::State& state) {
    const UserData data = MakeDocument(static_cast<int>(state.range(0)));
    size_t bytes = 0;
    for (auto _ : state) {
        std::string text = UserDataJson::Write(data);
        bytes += text.size();
        benchmark::DoNotOptimize(text);
    }
    state.SetBytesProcessed(static_cast<int64_t>(bytes));
}

void Read(benchmark::State& state) {
    const std::string text = UserDataJson::Write(MakeDocument(static_cast<int>(state.range(0))));
    for (auto _ : state) {
        auto data = UserDataJson::Read(text);
        if (!data) state.SkipWithError("document did not read back");
        benchmark::DoNotOptimize(data);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
    state.counters["text_bytes"] = static_cast<double>(text.size());
}

// The library's parse alone of the same text, without any mapping to records.
void NlohmannParse(benchmark::State& state) {
    const std::string text = UserDataJson::Write(MakeDocument(static_cast<int>(state.range(0))));
    for (auto _ : state) {
        nlohmann::json tree = nlohmann::json::parse(text);
        benchmark::DoNotOptimize(tree);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
    state.counters["text_bytes"] = static_cast<double>(text.size());
}

void NlohmannDump(benchmark::State& state) {
    const nlohmann::json tree = nlohmann::json::parse(UserDataJson::Write(MakeDocument(static_cast<int>(state.range(0)))));
    size_t bytes = 0;
    for (auto _ : state) {
        std::string text = tree.dump();
        bytes += text.size();
        benchmark::DoNotOptimize(text);
    }
    state.SetBytesProcessed(static_cast<int64_t>(bytes));
}

// Time and the most heap live at once during one run of work, beyond what was live before it,
// beside the text's size. Saves with lists longer than UserDataJson::kMaxRecords are refused
// (read = 0): their figures are what that refusal costs.
template <typename Work>
void MeasureLargeSave(benchmark::State& state, std::string (*make)(int), Work work) {
    const std::string text = make(static_cast<int>(state.range(0)));
    std::size_t peak = 0;
    bool read = false;
    for (auto _ : state) {
        const std::size_t before = liveBytes.load();
        peakBytes.store(before);
        read = work(text);
        peak = std::max(peak, peakBytes.load() - before);
    }
    state.counters["read"] = read ? 1 : 0;
    state.counters["text_MB"] = static_cast<double>(text.size()) / 1e6;
    state.counters["peak_heap_MB"] = static_cast<double>(peak) / 1e6;
    state.counters["peak_per_text"] = static_cast<double>(peak) / static_cast<double>(text.size());
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

// The records it returns count, and so does freeing them.
void ReadLargeSave(benchmark::State& state, std::string (*make)(int)) {
    MeasureLargeSave(state, make, [](const std::string& text) { return UserDataJson::Read(text).ok(); });
}

void ReadTypicalSave(benchmark::State& state) { ReadLargeSave(state, TypicalSave); }
void ReadEmptyRecordsSave(benchmark::State& state) { ReadLargeSave(state, EmptyRecordsSave); }

// A stream that takes everything and keeps nothing.
class Discard : public std::streambuf {
protected:
    int overflow(int c) override { return c; }
    std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
};

// What `save normalize` does: read the text and write its document, without holding the records.
void NormalizeLargeSave(benchmark::State& state, std::string (*make)(int)) {
    Discard discard;
    std::ostream out(&discard);
    MeasureLargeSave(state, make, [&](const std::string& text) { return UserDataJson::Normalize(text, out).ok(); });
}

void NormalizeTypicalSave(benchmark::State& state) { NormalizeLargeSave(state, TypicalSave); }
void NormalizeEmptyRecordsSave(benchmark::State& state) { NormalizeLargeSave(state, EmptyRecordsSave); }

}  // namespace

BENCHMARK(Write)->Arg(10)->Arg(1000);
BENCHMARK(Read)->Arg(10)->Arg(1000);
BENCHMARK(NlohmannParse)->Arg(10)->Arg(1000);
BENCHMARK(NlohmannDump)->Arg(10)->Arg(1000);
BENCHMARK(ReadTypicalSave)->Arg(1)->Arg(10)->Arg(50)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(ReadEmptyRecordsSave)->Arg(1)->Arg(10)->Arg(50)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(NormalizeTypicalSave)->Arg(1)->Arg(10)->Arg(50)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(NormalizeEmptyRecordsSave)->Arg(1)->Arg(10)->Arg(50)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_MAIN();
