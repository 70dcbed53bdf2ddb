// Cost of writing and reading the save document at a typical size (10 characters, 10 rooms) and
// at a size far beyond any real house (1,000 of each), beside nlohmann::json's own dump and parse
// of the same tree as a yardstick for the hand-written writer and the record mapping.
#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>
#include <string>

#include "src/data/UserDataJson.h"

namespace {

using namespace Scripts::Data;

UserData MakeDocument(int count) {
    UserData data;
    auto& characters = data.characters.emplace();
    auto& positions = data.charactersPos.emplace();
    for (int i = 0; i < count; ++i) {
        CharacterData c;
        c.name = "Companion " + std::to_string(i);
        c.description =
            "A cheerful gardener who loves rainy afternoons, old films and talking about the stars. "
            "Speaks softly, laughs often and remembers every birthday.";
        c.skinIndex = i % 5;
        c.hairIndex = i % 7;
        c.hairColorHex = "A0522D";
        c.bodyIndex = i % 4;
        c.eyeColorHex = "2E8B57";
        c.eyeout = 0.25f;
        c.eyein = 0.0f;
        c.smile = 1.0f / static_cast<float>(i + 3);
        c.closeeye = 0.1f;
        c.brownout = 0.0f;
        c.brownin = 0.7f;
        c.audioPitch = 1.0f + static_cast<float>(i % 10) / 30.0f;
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
}

void NlohmannDump(benchmark::State& state) {
    const nlohmann::json tree =
        nlohmann::json::parse(UserDataJson::Write(MakeDocument(static_cast<int>(state.range(0)))));
    size_t bytes = 0;
    for (auto _ : state) {
        std::string text = tree.dump();
        bytes += text.size();
        benchmark::DoNotOptimize(text);
    }
    state.SetBytesProcessed(static_cast<int64_t>(bytes));
}

void NlohmannParse(benchmark::State& state) {
    const std::string text =
        nlohmann::json::parse(UserDataJson::Write(MakeDocument(static_cast<int>(state.range(0))))).dump();
    for (auto _ : state) {
        nlohmann::json tree = nlohmann::json::parse(text);
        benchmark::DoNotOptimize(tree);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

}  // namespace

BENCHMARK(Write)->Arg(10)->Arg(1000);
BENCHMARK(Read)->Arg(10)->Arg(1000);
BENCHMARK(NlohmannDump)->Arg(10)->Arg(1000);
BENCHMARK(NlohmannParse)->Arg(10)->Arg(1000);
BENCHMARK_MAIN();
