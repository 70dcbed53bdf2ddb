#include <gtest/gtest.h>

#include <string>

#include "app/automation/ScenePath.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "tests/support/EngineFixture.h"

namespace {

using app::automation::ScenePath;
using engine::GameObject;

// Canvas
//   Panel (inactive)
//     btnOk            <- first btnOk in hierarchy order, inactive
//   Dialog
//     Row
//     Row
//       btnOk          <- the first active btnOk, reachable only through the second Row
// Templates (inactive)
//   Card
class ScenePathTest : public testing_support::EngineTest {
protected:
    ScenePathTest() {
        GameObject* canvas = GameObject::Create("Canvas");
        GameObject* panel = GameObject::Create("Panel", canvas->transform());
        hiddenOk = GameObject::Create("btnOk", panel->transform());
        panel->SetActive(false);
        GameObject* dialog = GameObject::Create("Dialog", canvas->transform());
        GameObject::Create("Row", dialog->transform());
        GameObject* row = GameObject::Create("Row", dialog->transform());
        shownOk = GameObject::Create("btnOk", row->transform());
        GameObject* templates = GameObject::Create("Templates");
        card = GameObject::Create("Card", templates->transform());
        templates->SetActive(false);
    }

    GameObject* Resolve(const std::string& path, std::string* why = nullptr) {
        auto found = ScenePath::Resolve(*engine::SceneManager::ActiveScene(), path);
        if (!found && why) *why = found.error().text;
        return found.ValueOr(nullptr);
    }

public:
    GameObject* hiddenOk = nullptr;
    GameObject* shownOk = nullptr;
    GameObject* card = nullptr;
};

TEST_F(ScenePathTest, PathsResolveToTheFirstActiveMatchElseTheFirstInactiveOne) {
    struct Case {
        const char* path;
        GameObject* ScenePathTest::*expected;
    };
    const Case cases[] = {
        // A root path through an inactive parent still names its object.
        {"Canvas/Panel/btnOk", &ScenePathTest::hiddenOk},
        // The first Row has no btnOk; the search goes on to the second.
        {"Canvas/Dialog/Row/btnOk", &ScenePathTest::shownOk},
        // The inactive btnOk comes first in hierarchy order, but an active one wins.
        {"**/btnOk", &ScenePathTest::shownOk},
        {"**/Row/btnOk", &ScenePathTest::shownOk},
        {"**/Panel/btnOk", &ScenePathTest::hiddenOk},
        // With no active match the inactive one stands.
        {"**/Card", &ScenePathTest::card},
        {"Templates/Card", &ScenePathTest::card},
    };
    for (const auto& c : cases) {
        std::string why;
        EXPECT_EQ(Resolve(c.path, &why), this->*c.expected) << c.path << ": " << why;
    }
}

TEST_F(ScenePathTest, MissingObjectsAreExplainedByWhatIsThere) {
    struct Case {
        const char* path;
        const char* explanation;
    };
    const Case cases[] = {
        {"Canvas/Dialog/btnNo", "'Canvas/Dialog' is Canvas/Dialog, whose children are Row, Row"},
        {"Canvass/Dialog", "no root named 'Canvass'; the roots of scene"},
        {"**/Nowhere", "no object named 'Nowhere'"},
        {"**/Dialog/Row/Row", "'**/Dialog/Row' is Canvas/Dialog/Row, whose children are none"},
    };
    for (const auto& c : cases) {
        std::string why;
        EXPECT_EQ(Resolve(c.path, &why), nullptr) << c.path;
        EXPECT_NE(why.find(c.explanation), std::string::npos) << c.path << ": " << why;
        EXPECT_NE(why.find(c.path), std::string::npos) << why;
    }
    std::string why;
    Resolve("Canvass/Dialog", &why);
    EXPECT_NE(why.find("Canvas, Templates"), std::string::npos) << why;
}

TEST_F(ScenePathTest, DestroyedObjectsAreNotFound) {
    engine::Destroy(shownOk);
    EXPECT_EQ(Resolve("**/btnOk"), hiddenOk);
    EXPECT_EQ(Resolve("Canvas/Dialog/Row/btnOk"), nullptr);
}

}  // namespace
