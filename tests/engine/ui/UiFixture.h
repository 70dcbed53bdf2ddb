#pragma once
// A test engine with one screen-space canvas and an event system, plus helpers that build
// interface objects under it.
#include "engine/core/GameObject.h"
#include "engine/render/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "tests/support/EngineFixture.h"

namespace engine::testing {

class UiTest : public testing_support::EngineTest {
public:
    UiTest() {
        Screen::Reset();
        GameObject* root = GameObject::Create("Canvas");
        canvas = root->AddComponent<Canvas>();
        GameObject* esObject = GameObject::Create("EventSystem");
        events = esObject->AddComponent<EventSystem>();
        events->readInput = false;
    }
    ~UiTest() override { Screen::Reset(); }

protected:
    RectTransform* canvasRect() const { return canvas->rectTransform(); }

public:
    // A rectangle of the given size centred on its anchor point (the parent's centre by default).
    static RectTransform* MakeRect(const char* name, Transform* parent, Vector2 size, Vector2 position = {},
                                   Vector2 anchor = {0.5f, 0.5f}) {
        GameObject* go = GameObject::Create(name, parent);
        auto* rt = go->AddComponent<RectTransform>();
        rt->SetAnchors(anchor, anchor);
        rt->SetSizeDelta(size);
        rt->SetAnchoredPosition(position);
        return rt;
    }
    static Image* MakeImage(const char* name, Transform* parent, Vector2 size, Vector2 position = {}) {
        RectTransform* rt = MakeRect(name, parent, size, position);
        return rt->gameObject()->AddComponent<Image>();
    }
    // Screen position of a rectangle's centre.
    static Vector2 ScreenCentre(const RectTransform* rt) {
        Canvas::UpdateAll();
        auto c = rt->GetWorldCorners();
        return Vector2((c[0].x + c[2].x) * 0.5f, (c[0].y + c[2].y) * 0.5f);
    }

protected:
    Canvas* canvas = nullptr;
    EventSystem* events = nullptr;
};

}  // namespace engine::testing
