// Chatting while the disk is full: the store's writes fail (here the process may write no byte
// more to any file, as on a full disk), the player is told once, the lines stay in memory, and
// they are written as soon as writes work again.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Lifecycle.h"
#include "src/conversation/ChatHistoryJson.h"
#include "src/ui/PanelQuest.h"
#include "src/ui/PanelScale.h"
#include "tests/src/conversation/ChatWindowFixture.h"

namespace conversation_testing {
namespace {

// While it lives, no file of the process can grow: writes fail with EFBIG as on a full disk.
class NoRoomOnDisk {
public:
    NoRoomOnDisk() {
        oldSignal_ = std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &old_);
        rlimit none = old_;
        none.rlim_cur = 0;
        setrlimit(RLIMIT_FSIZE, &none);
    }
    ~NoRoomOnDisk() {
        setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, oldSignal_);
    }

private:
    rlimit old_{};
    void (*oldSignal_)(int) = nullptr;
};

class ChatDiskFullTest : public ChatWindowTest {
protected:
    ChatDiskFullTest() {
        engine::BuildScope scope;
        engine::GameObject* dialog = engine::GameObject::Create("panelQuest");
        auto* scale = dialog->AddComponent<Scripts::UI::PanelScale>();
        scale->rectUI = dialog->AddComponent<engine::RectTransform>();
        quest = engine::GameObject::Create("PanelQuest")->AddComponent<Scripts::UI::PanelQuest>();
        quest->panelQuest = scale;
        quest->contentText = engine::GameObject::Create("contentText", dialog->transform())->AddComponent<engine::Text>();
        quest->okText = engine::GameObject::Create("okText", dialog->transform())->AddComponent<engine::Text>();
        quest->btnOk = engine::GameObject::Create("btnOk", dialog->transform())->AddComponent<engine::Button>();
        quest->BtnCancel = engine::GameObject::Create("BtnCancel", dialog->transform())->AddComponent<engine::Button>();
    }
    size_t StoredLines(const std::string& character) {
        const auto stored = Varnel::ChatHistoryJson::Read(store->GetString("listchat"));
        if (!stored || !stored->count(character)) return 0;
        return stored->at(character).size();
    }
    void Say(const std::string& line) { chat->NewChat(chat->playerUid, chat->playerName, line, "Ann", false); }

    Scripts::UI::PanelQuest* quest = nullptr;
};

TEST_F(ChatDiskFullTest, LinesTypedOnAFullDiskAreKeptToldOnceAndWrittenWhenThereIsRoom) {
    chat->LoadChat("Ann");
    Say("before");
    ASSERT_EQ(StoredLines("Ann"), 1u);
    {
        NoRoomOnDisk full;
        Say("one");
        Say("two");
        Step(3, 11.0f);  // a retry or two on the full disk
        Say("three");
        EXPECT_TRUE(chat->HasUnsavedChat());
    }
    EXPECT_EQ(StoredLines("Ann"), 1u) << "nothing reached the store while the disk was full";
    EXPECT_TRUE(quest->IsAsking());
    EXPECT_EQ(quest->contentText->text, Varnel::ChatConversation::kCannotSaveNotice);
    int told = 0;
    for (const auto& line : log().Lines()) told += line.text.find("chat histories could not be saved") != std::string::npos;
    EXPECT_EQ(told, 1) << "one line, not one per try";
    ASSERT_EQ(chat->chatDict->at("Ann").size(), 4u) << "the lines are kept in memory";

    // Room again: the next retry writes every kept line, and says so.
    Step(1, 11.0f);
    EXPECT_FALSE(chat->HasUnsavedChat());
    EXPECT_EQ(StoredLines("Ann"), 4u);
    EXPECT_TRUE(log().Contains(engine::LogLevel::Info, "the chat histories are saved again"));
    Say("after");
    EXPECT_EQ(StoredLines("Ann"), 5u);
}

}  // namespace
}  // namespace conversation_testing
