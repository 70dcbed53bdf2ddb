// Cost of the interface work a chat screen does each frame: laying out a long message, and
// settling and drawing a scrolling list of wrapped message bubbles.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/render/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RichText.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextLayout.h"
#include "engine/ui/VerticalLayoutGroup.h"
#include "engine/services/EngineServices.h"

namespace {

// Both benchmarks use this one tagged message in Latin, Cyrillic and Greek script. The first
// parses it and lays it out directly; the second fills a column with copies of it under a canvas,
// then rebuilds the canvas's draw list on each pass. Objects are created before timing starts, so
// only the repeated work is measured.
const std::string kMessage =
    "<b>Mira:</b> I repainted the <color=#FFAA00>kitchen</color> today and it looks so much brighter now. "
    "Do you want to see it? Привет! Γειά σου! Tomorrow I would like to plant <i>tomatoes</i> in the garden, "
    "if the weather is kind to us.";

void BM_TextLayout(benchmark::State& state) {
    auto font = engine::Font::Default();
    engine::RichText::Style base;
    base.size = 36;
    engine::TextLayoutSettings settings;
    settings.width = 700;
    settings.height = 2000;
    for (auto _ : state) {
        auto runs = engine::RichText::Parse(kMessage, base);
        auto layout = engine::TextLayout::Build(runs, *font, settings);
        benchmark::DoNotOptimize(layout.glyphs.data());
    }
    // Items here are UTF-8 bytes with the tags included, not glyphs: each Cyrillic letter in the
    // message counts as two.
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(kMessage.size()));
}

void BM_ChatListDrawList(benchmark::State& state) {
    engine::Application app;
    engine::AddEngineServices(app);
    engine::Screen::Reset();
    auto* root = engine::GameObject::Create("Canvas");
    auto* canvas = root->AddComponent<engine::Canvas>();
    auto* list = engine::GameObject::Create("List", root->transform())->AddComponent<engine::RectTransform>();
    list->SetSizeDelta({1000, 100});
    list->gameObject()->AddComponent<engine::VerticalLayoutGroup>()->spacing = 10;
    // The list keeps its width of 1000, while its height follows the bubbles instead of staying at
    // the initial 100.
    list->gameObject()->AddComponent<engine::ContentSizeFitter>()->verticalFit =
        engine::ContentSizeFitter::FitMode::PreferredSize;
    const int count = static_cast<int>(state.range(0));
    for (int i = 0; i < count; ++i) {
        auto* bubble = engine::GameObject::Create("Bubble", list);
        bubble->AddComponent<engine::RectTransform>();
        auto* text = bubble->AddComponent<engine::Text>();
        text->text = kMessage;
        text->fontSize = 36;
    }
    engine::UIDrawList drawList;
    for (auto _ : state) {
        // The list outlives the passes, so without clearing it the quads of earlier passes would
        // remain. Nothing in the tree changes between passes, so later ones measure an unchanged
        // chat.
        drawList.Clear();
        canvas->BuildDrawList(drawList);
        benchmark::DoNotOptimize(drawList.quads.data());
    }
    // Items are bubbles: 50 passes over 100 bubbles count as 5000, which makes the two list
    // lengths comparable per bubble.
    state.SetItemsProcessed(state.iterations() * count);
}

}  // namespace

BENCHMARK(BM_TextLayout);
BENCHMARK(BM_ChatListDrawList)->Arg(10)->Arg(100);
BENCHMARK_MAIN();
