/*
 * Sends lines through a chat window and compares two views of them: the bubbles in the list,
 * newest first, and the JSON text stored under "listchat", oldest first. NewChat feeds both, but
 * the bubble goes to whatever chat is open while the stored line goes under the character passed
 * in, so many tests load a chat again to see what was really kept. LoadChat, DeleteChat and
 * RenameChat are checked for what they write and for when they must write nothing. Later tests
 * cover pictures, time labels, the opening and closing panel, and the edit event. Clock, frames,
 * log and store come from the fixture, and a restart is played by destroying the window and
 * building it again over a reopened store.
 */
#include "src/conversation/ChatConversation.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/core/Base64.h"
#include "engine/core/Utf8.h"
#include "engine/math/Ease.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/ScrollRect.h"
#include "engine/tween/TextTween.h"
#include "src/conversation/ChatHistoryJson.h"
#include "tests/src/conversation/ChatWindowFixture.h"

namespace conversation_testing {
namespace {

using Varnel::ChatData;
using Varnel::MessageText;

// Adds two shorthands for NewChat that differ only in who signs the line. Both pass false as the
// last argument, so they send plain text; picture messages call NewChat directly.
class ChatConversationTest : public ChatWindowTest {
protected:
    // Signs the line with the player's uid and name. The character only picks the history the line
    // is stored in, so it need not be the chat that is open.
    void Player(const std::string& line, const std::string& character) {
        chat->NewChat(chat->playerUid, chat->playerName, line, character, false);
    }
    // Uses the character's name as sender uid, sender name and history key at once. Renaming
    // therefore has to change the signatures as well as the key.
    void Reply(const std::string& line, const std::string& character) {
        chat->NewChat(character, character, line, character, false);
    }
};

// Opening a chat with no history must not create the entry; the key appears with the first
// message. That message makes one member, named after the character, holding an array of one.
TEST_F(ChatConversationTest, FirstRunShowsNothingAndTheFirstMessageWritesOneMember) {
    chat->LoadChat("Ann");
    EXPECT_TRUE(Bubbles().empty());
    EXPECT_FALSE(store->HasKey("listchat"));
    Player("Hello", "Ann");
    const nlohmann::json stored = nlohmann::json::parse(Stored());
    ASSERT_TRUE(stored.is_object());
    ASSERT_EQ(stored.size(), 1u);
    ASSERT_TRUE(stored.contains("Ann"));
    EXPECT_EQ(stored["Ann"].size(), 1u);
    EXPECT_EQ(stored["Ann"][0]["texture"], false);
}

TEST_F(ChatConversationTest, PlayerLineIsShownAtOnceAndTheReplyIsTypedOut) {
    // The clock is fixed because it decides both the stored stamp and the label. The same moment
    // is stored as "6/1/2026 9:05:30 AM" and shown as "09:05", since it lies on the current day.
    SetClock(Local(2026, 6, 1, 9, 5, 30));
    chat->LoadChat("Ann");
    Player("Hello there", "Ann");

    const nlohmann::json stored = nlohmann::json::parse(Stored());
    EXPECT_EQ(stored["Ann"][0]["senderuid"], "Player");
    EXPECT_EQ(stored["Ann"][0]["sendername"], "m");
    EXPECT_EQ(stored["Ann"][0]["text"], "Hello there");
    EXPECT_EQ(stored["Ann"][0]["time"], "6/1/2026 9:05:30 AM");
    ASSERT_EQ(Bubbles().size(), 1u);
    MessageText* mine = Bubbles()[0];
    EXPECT_EQ(mine->gameObject()->name, "yourMessagePrefab");
    EXPECT_EQ(Shown(mine), "Hello there");
    EXPECT_EQ(mine->textTime->text, "09:05");
    // The waiting mark goes on with the player's line and off again as soon as the reply arrives,
    // before any of the reply has been typed.
    EXPECT_TRUE(chat->waittingOpponent->activeSelf());

    const std::string reply = "Hi! <b>So</b> good to see you again.";
    Reply(reply, "Ann");
    EXPECT_FALSE(chat->waittingOpponent->activeSelf());
    ASSERT_EQ(Bubbles().size(), 2u);
    // The reply has taken index 0 and pushed the player's bubble to index 1, so the earlier
    // pointer is not reused here.
    MessageText* theirs = Bubbles()[0];
    EXPECT_EQ(theirs->gameObject()->name, "otherMessagePrefab");
    EXPECT_FALSE(theirs->textTime->gameObject()->activeSelf());

    // Halfway through the 3 seconds the out-quad curve has typed three quarters of the text,
    // the tags whole.
    StepSeconds(1.5f);
    // Out-quad at half time gives 1 - (1 - 0.5)^2 = 0.75.
    const float p = engine::EvaluateEase(engine::Ease::OutQuad, 0.5f);
    const std::string half = Shown(theirs);
    // The expected text is built by the tween's own Compose, starting from "...", so this checks
    // that the bubble types with that start text, curve and duration, not how Compose cuts the
    // text.
    EXPECT_EQ(half, engine::TextTween::Compose("...", reply, p, true));
    EXPECT_NE(half, reply);
    // The first and last match are the same only when the opening tag occurs at most once, so a
    // tag repeated by the typing would fail here.
    EXPECT_EQ(half.find("<b"), half.rfind("<b"));
    EXPECT_FALSE(theirs->textTime->gameObject()->activeSelf());

    // 1.5 + 1.6 = 3.1 seconds, just past the 3 second typing. The end of the typing is also what
    // reveals the time label, which stayed hidden until then.
    StepSeconds(1.6f);
    EXPECT_EQ(Shown(theirs), reply);
    EXPECT_TRUE(theirs->textTime->gameObject()->activeSelf());
    EXPECT_EQ(theirs->textTime->text, "09:05");
}

TEST_F(ChatConversationTest, BubblesAreTurnedAndTheNewestComesFirst) {
    chat->LoadChat("Ann");
    Player("one", "Ann");
    Reply("two", "Ann");
    Player("three", "Ann");
    const auto bubbles = Bubbles();
    ASSERT_EQ(bubbles.size(), 3u);
    EXPECT_EQ(bubbles[0]->chatData.text, "three");
    EXPECT_EQ(bubbles[2]->chatData.text, "one");
    // Each bubble is rotated half a turn about z. The angle is compared with a tolerance because
    // it is a computed float.
    for (MessageText* b : bubbles) EXPECT_NEAR(b->transform()->localEulerAngles().z, 180.0f, 0.01f);
}

// The sender is matched by looking for its name inside the player's uid, not by equality. "Play"
// is part of "Player", so its reply gets the player's prefab, appears without typing and switches
// the waiting mark on.
TEST_F(ChatConversationTest, ANameInsideThePlayerUidCountsAsThePlayer) {
    chat->LoadChat("Play");
    Reply("hey you", "Play");
    MessageText* bubble = Bubbles().at(0);
    EXPECT_EQ(bubble->gameObject()->name, "yourMessagePrefab");
    EXPECT_EQ(Shown(bubble), "hey you");  // no typing
    EXPECT_TRUE(bubble->textTime->gameObject()->activeSelf());
    EXPECT_TRUE(chat->waittingOpponent->activeSelf());

    // "Ann" is not part of "Player", so this line counts as a reply although the open chat is
    // "Play", and it clears the waiting mark.
    Reply("and me", "Ann");
    EXPECT_FALSE(chat->waittingOpponent->activeSelf());
    EXPECT_EQ(Bubbles().at(0)->gameObject()->name, "otherMessagePrefab");
}

TEST_F(ChatConversationTest, OnlyTextsOverTwentyFiveCharactersAreWidened) {
    chat->LoadChat("Ann");
    const std::string t25(25, 'a');
    const std::string t26(26, 'a');
    // Counting bytes would give 26 and widen this bubble, so the limit has to count characters.
    const std::string e25 = "\xC3\xA9" + std::string(24, 'e');  // 25 characters, 26 bytes
    Player(t25, "Ann");
    EXPECT_EQ(Bubbles()[0]->layoutElement->preferredWidthValue, kTemplateWidth);
    Player(e25, "Ann");
    EXPECT_EQ(Bubbles()[0]->layoutElement->preferredWidthValue, kTemplateWidth);
    Player(t26, "Ann");
    EXPECT_EQ(Bubbles()[0]->layoutElement->preferredWidthValue, 600.0f);
    // The width must be set on the new bubble and not on the prefab, or each bubble made from it
    // afterwards would start out wide.
    EXPECT_EQ(chat->yourMessagePrefab->layoutElement->preferredWidthValue, kTemplateWidth);
}

TEST_F(ChatConversationTest, DeletingAHistoryThatDoesNotExistWritesNothing) {
    // Spaced out as no writer of ours would write it, so a rewrite would show.
    const std::string original = "{ \"Ann\" : [ ] }";
    store->SetString("listchat", original);
    chat->DeleteChat("Bob");
    EXPECT_EQ(Stored(), original);

    // Ann's history is empty but it exists, so deleting it does write. The result has no spaces,
    // which shows the entry was written anew.
    chat->DeleteChat("Ann");
    EXPECT_EQ(Stored(), "{}");
}

// A renamed character keeps its conversation under its new name, signed with it; the player's
// lines stay the player's.
TEST_F(ChatConversationTest, RenamingMovesTheHistoryToTheNewNameAndSignsItWithIt) {
    // No chat is opened first: renaming works on the histories, not on the list on screen. Ann's
    // history mixes both senders so that the test can tell which lines are signed anew.
    Player("hi Ann", "Ann");
    Reply("hello", "Ann");
    Reply("I am Bob", "Bob");
    chat->RenameChat("Ann", "Anna");

    const auto stored = Varnel::ChatHistoryJson::Read(Stored());
    ASSERT_TRUE(stored.ok());
    EXPECT_FALSE(stored->contains("Ann"));
    ASSERT_TRUE(stored->contains("Anna"));
    const auto& moved = stored->at("Anna");
    ASSERT_EQ(moved.size(), 2u);
    EXPECT_EQ(moved[0].senderuid, chat->playerUid);
    EXPECT_EQ(moved[0].sendername, chat->playerName);
    EXPECT_EQ(moved[1].senderuid, "Anna");
    EXPECT_EQ(moved[1].sendername, "Anna");
    EXPECT_EQ(moved[1].text, "hello");
    EXPECT_EQ(stored->at("Bob").size(), 1u) << "other histories are left alone";

    // The list still holds bubbles from the three messages above, so the reload gets a frame
    // before they are counted. The newest line, now signed "Anna", must still be drawn as the
    // other side's.
    chat->LoadChat("Anna");
    Step();
    ASSERT_EQ(Bubbles().size(), 2u);
    EXPECT_EQ(Bubbles()[0]->gameObject()->name, "otherMessagePrefab");
}

TEST_F(ChatConversationTest, RenamingWritesNothingWithoutAHistoryOrAChange) {
    const std::string original = "{ \"Ann\" : [ ] }";
    // Two ways of having nothing to do: no history under the old name, and a new name equal to the
    // old one. The odd spacing of the original would be lost if either case wrote the entry.
    for (const auto& [from, to] : {std::pair{"Bob", "Rob"}, std::pair{"Ann", "Ann"}}) {
        store->SetString("listchat", original);
        chat->RenameChat(from, to);
        EXPECT_EQ(Stored(), original) << from << " to " << to;
    }
}

// A history left under the new name (no living character has it) is kept, before the moved one.
TEST_F(ChatConversationTest, RenamingOntoAKeptHistoryKeepsBothInOrder) {
    // The line under the new name comes first, so after the move the result must read "old",
    // "mine". Joining them the other way round would break the time order.
    Reply("old", "Anna");
    Reply("mine", "Ann");
    chat->RenameChat("Ann", "Anna");
    const auto stored = Varnel::ChatHistoryJson::Read(Stored());
    ASSERT_TRUE(stored.ok());
    ASSERT_EQ(stored->size(), 1u);
    const auto& kept = stored->at("Anna");
    ASSERT_EQ(kept.size(), 2u);
    EXPECT_EQ(kept[0].text, "old");
    EXPECT_EQ(kept[1].text, "mine");
}

// A name inside the player's uid cannot tell its lines from the player's: none are re-signed.
TEST_F(ChatConversationTest, RenamingANameThatCountsAsThePlayerLeavesTheSendersAlone) {
    Reply("from Play", "Play");
    chat->RenameChat("Play", "Mia");
    const auto stored = Varnel::ChatHistoryJson::Read(Stored());
    ASSERT_TRUE(stored.ok());
    ASSERT_EQ(stored->at("Mia").size(), 1u);
    // The history moves to the new key all the same; just the sender of its line keeps the old
    // name.
    EXPECT_EQ(stored->at("Mia")[0].senderuid, "Play");
}

// DeleteChat removes the stored history and leaves the open list as it is. The bubble goes when
// the chat is loaded again and there is nothing to show.
TEST_F(ChatConversationTest, DeletingLeavesTheBubblesOnScreen) {
    chat->LoadChat("Ann");
    Player("hello", "Ann");
    chat->DeleteChat("Ann");
    EXPECT_EQ(Bubbles().size(), 1u);
    chat->LoadChat("Ann");
    Step();
    EXPECT_TRUE(Bubbles().empty());
}

// Bob's line joins the two bubbles on screen while Ann's chat is open, but loading each chat
// afterwards shows one line apiece. The list on screen is therefore no proof of what a history
// holds.
TEST_F(ChatConversationTest, AReplyForAnotherCharacterShowsHereButIsStoredUnderItsOwnName) {
    chat->LoadChat("Ann");
    Player("hi Ann", "Ann");
    Reply("I am Bob", "Bob");
    Step();
    EXPECT_EQ(Bubbles().size(), 2u);

    chat->LoadChat("Ann");
    Step();
    ASSERT_EQ(Bubbles().size(), 1u);
    EXPECT_EQ(Bubbles()[0]->chatData.text, "hi Ann");
    chat->LoadChat("Bob");
    Step();
    ASSERT_EQ(Bubbles().size(), 1u);
    EXPECT_EQ(Bubbles()[0]->chatData.text, "I am Bob");
}

TEST_F(ChatConversationTest, ARestartShowsTheSameBubblesInTheSameOrder) {
    chat->LoadChat("Ann");
    Player("first", "Ann");
    Reply("second", "Ann");
    Player("third", "Ann");
    // Goes into Bob's history, so it is on screen before the restart and must be missing from
    // Ann's list after it.
    Reply("picture", "Bob");

    // A restart in miniature: the old window goes and a frame passes before the store is opened
    // again, so the new window can only know what was stored.
    engine::Destroy(window);
    Step();
    OpenStore();
    {
        engine::BuildScope scope;
        BuildWindow();
    }
    Step();
    chat->LoadChat("Ann");
    Step();
    std::vector<std::string> texts;
    // Shown is read instead of the message data because it proves that a loaded reply stands there
    // in full at once; typing is for replies that arrive while the chat is open.
    for (MessageText* b : Bubbles()) texts.push_back(Shown(b));
    EXPECT_EQ(texts, (std::vector<std::string>{"third", "second", "first"}));
    EXPECT_EQ(Bubbles()[1]->gameObject()->name, "otherMessagePrefab");
}

// The entry reads as the JSON document it always was, but a new line is one piece added to
// it, after a restart too; an entry an older version wrote whole reads as before and is written
// in the new form at the first line, and an entry replaced from outside is written whole again.
TEST_F(ChatConversationTest, ANewLineIsOnePieceOfTheStoredHistoriesBeforeAndAfterARestart) {
    // Stored as one whole string, which is the form the first new line has to turn into pieces
    // without losing Bob's message.
    Varnel::ChatDict before;
    before["Bob"] = {ChatData{"Bob", "Bob", "from an older version", "1/3/2026 2:30:00 PM", false}};
    store->SetString("listchat", Varnel::ChatHistoryJson::Write(before));
    chat->LoadChat("Ann");
    Player("first", "Ann");
    ASSERT_TRUE(store->IsPieced("listchat"));
    auto stored = Varnel::ChatHistoryJson::Read(Stored());
    ASSERT_TRUE(stored.ok());
    EXPECT_EQ(stored->at("Bob").at(0).text, "from an older version");
    EXPECT_EQ(stored->at("Ann").at(0).text, "first");

    // The opening brace spaced out as no writer of ours writes it, so a whole rewrite would show.
    const std::size_t pieces = store->GetPieces("listchat").size();
    ASSERT_TRUE(store->UpdatePieces("listchat", {{store->GetPieces("listchat").front().key, "{ "}}));
    Reply("second", "Ann");
    Reply("to Bob", "Bob");
    // Both characters already have a history, so each line costs exactly one piece, wherever in
    // the document it belongs.
    EXPECT_EQ(store->GetPieces("listchat").size(), pieces + 2);
    EXPECT_EQ(Stored().substr(0, 2), "{ ") << "the lines were added, the rest not written again";

    engine::Destroy(window);
    Step();
    OpenStore();
    {
        engine::BuildScope scope;
        BuildWindow();
    }
    Step();
    chat->LoadChat("Ann");
    Player("third", "Ann");
    Reply("new here", "Cleo");
    // Counted from the first total: 2 lines before the restart, 1 for "third", and 3 for Cleo, who
    // had no history yet.
    EXPECT_EQ(store->GetPieces("listchat").size(), pieces + 2 + 1 + 3) << "a new history is its header, line and end";
    EXPECT_EQ(Stored().substr(0, 2), "{ ") << "still never written whole";
    stored = Varnel::ChatHistoryJson::Read(Stored());
    ASSERT_TRUE(stored.ok());
    std::vector<std::string> ann;
    for (const ChatData& m : stored->at("Ann")) ann.push_back(m.text);
    EXPECT_EQ(ann, (std::vector<std::string>{"first", "second", "third"}));
    EXPECT_EQ(stored->at("Bob").size(), 2u);
    EXPECT_EQ(stored->at("Cleo").size(), 1u);
    // Cuts off the two-character marker "{ " and puts the plain brace back. What is left must
    // equal a whole write byte for byte, so the pieces add up to the same document.
    EXPECT_EQ("{" + Stored().substr(2), Varnel::ChatHistoryJson::Write(*stored)) << "the text a whole write gives";

    // Replaced from outside (a restored backup): the next line writes what the game holds.
    store->SetString("listchat", "{}");
    // Ann's four lines are "first" to "fourth" and Bob has two, although the store held just "{}".
    // The histories in memory win over the replaced entry.
    Player("fourth", "Ann");
    stored = Varnel::ChatHistoryJson::Read(Stored());
    ASSERT_TRUE(stored.ok());
    EXPECT_EQ(stored->at("Ann").size(), 4u);
    EXPECT_EQ(stored->at("Bob").size(), 2u);

    // A deletion writes the rest whole, and lines after it go on piece by piece.
    chat->DeleteChat("Ann");
    // Bob had two lines before Ann was deleted, so this one makes three.
    Reply("still here", "Bob");
    stored = Varnel::ChatHistoryJson::Read(Stored());
    ASSERT_TRUE(stored.ok());
    EXPECT_FALSE(stored->contains("Ann"));
    EXPECT_EQ(stored->at("Bob").size(), 3u);
}

// In a scroll view the list holds bubbles only for what is in view and a margin: a long history
// opens on its newest lines, scrolling to the oldest and back fills recycled bubbles for what
// comes into view (a widened bubble filled again for a short line is narrow again), and a new
// line shows first.
TEST_F(ChatConversationTest, AScrollingListHoldsBubblesOnlyForWhatIsInView) {
    // Builds a scroll view around the fixture's list: a window 800 high inside a panel 1400 high.
    // The list is moved into it before LoadChat, so the chat opens with the scroll view in place.
    engine::RectTransform* panel = chat->chatUI.get();
    panel->SetSizeDelta({1000, 1400});
    engine::RectTransform* view = Rect("ScrollView", panel, {1000, 800});
    engine::RectTransform* list = dynamic_cast<engine::RectTransform*>(chat->contentMessage.get());
    list->SetParent(view, false);
    // Anchored and pivoted at the top edge, so y = 0 shows the newest line and a larger y scrolls
    // towards older ones. The positions set below rely on this.
    list->SetAnchors({0, 1}, {1, 1});
    list->SetPivot({0.5f, 1});
    list->SetSizeDelta({0, 0});
    list->SetAnchoredPosition({0, 0});
    list->GetComponent<engine::VerticalLayoutGroup>()->childForceExpandHeight = false;
    // The fitter makes the list as high as its content, and the scroll to the oldest line takes
    // the end position from that height.
    list->gameObject()->AddComponent<engine::ContentSizeFitter>()->verticalFit = engine::ContentSizeFitter::FitMode::PreferredSize;
    auto* scroll = view->gameObject()->AddComponent<engine::ScrollRect>();
    scroll->content = list;
    scroll->viewport = view;
    scroll->horizontal = false;
    scroll->movementType = engine::ScrollRect::MovementType::Clamped;

    constexpr int kLines = 400;
    Varnel::ChatDict dict;
    for (int i = 0; i < kLines; ++i)
        dict["Ann"].push_back(ChatData{i % 2 ? "Ann" : "Player", i % 2 ? "Ann" : "m",
                                       "line " + std::to_string(i) + (i % 3 ? std::string(40, 'x') : ""),
                                       "6/1/2026 9:00:00 AM", false});
    store->SetString("listchat", Varnel::ChatHistoryJson::Write(dict));
    chat->LoadChat("Ann");
    for (int f = 0; f < 4; ++f) Step();
    // Cuts each text at the first "x" to leave "line N". A text without one is kept whole, because
    // find then returns npos.
    auto texts = [&] {
        std::vector<std::string> out;
        for (MessageText* b : Bubbles()) out.push_back(b->chatData.text.substr(0, b->chatData.text.find('x')));
        return out;
    };
    // Catches a recycled bubble that kept the wide setting of its former line: any text within the
    // fit length must have the template's width.
    auto narrowWhereShort = [&] {
        for (MessageText* b : Bubbles())
            if (b->chatData.text.size() <= MessageText::kFitLength && b->layoutElement->preferredWidthValue != kTemplateWidth)
                return false;
        return true;
    };
    // shownCount counts the lines of the open chat, not the bubbles, so it is 400 while fewer than
    // 100 bubbles exist.
    EXPECT_EQ(chat->shownCount(), static_cast<std::size_t>(kLines));
    ASSERT_FALSE(Bubbles().empty());
    EXPECT_LT(Bubbles().size(), 100u);
    EXPECT_EQ(texts().front(), "line 399");

    // To the oldest: the heights of lines never laid out are estimates, so the end moves as they
    // are measured; a few frames at the end settle it.
    for (int f = 0; f < 200 && texts().back() != "line 0"; ++f) {
        // The end position is worked out again in each pass because the list's height changes as
        // lines are measured. The max keeps it from going negative when the list is shorter than
        // the view.
        list->SetAnchoredPosition({0, std::max(0.0f, list->rect().height - view->rect().height)});
        Step();
    }
    EXPECT_EQ(texts().back(), "line 0");
    EXPECT_LT(Bubbles().size(), 100u);
    EXPECT_TRUE(narrowWhereShort());

    list->SetAnchoredPosition({0, 0});
    for (int f = 0; f < 3; ++f) Step();
    EXPECT_EQ(texts().front(), "line 399");
    EXPECT_LT(Bubbles().size(), 100u);
    EXPECT_TRUE(narrowWhereShort());

    // Scrolled away, a new line brings the list back to the newest.
    list->SetAnchoredPosition({0, 3000});
    for (int f = 0; f < 3; ++f) Step();
    EXPECT_NE(texts().front(), "line 399");
    // The checks right after this run before any frame passes: NewChat itself must place the
    // bubble and move the list back to 0. The frames that follow make sure layout does not undo
    // it.
    Player("a new line", "Ann");
    EXPECT_EQ(Bubbles().front()->chatData.text, "a new line");
    EXPECT_EQ(list->anchoredPosition().y, 0.0f);
    for (int f = 0; f < 3; ++f) Step();
    EXPECT_EQ(Bubbles().front()->chatData.text, "a new line");
    EXPECT_EQ(texts().at(1), "line 399");
    EXPECT_EQ(chat->shownCount(), static_cast<std::size_t>(kLines + 1));
}

// Pairs a stored stamp with the label expected for it. kTemplateTime as the expected label means
// SetTime left the prefab's text alone.
struct TimeCase {
    const char* stored;
    const char* shown;
};

// With today fixed at 1 June 2026, a stamp from today shows the time, one from this year adds day
// and month, and any other adds the year too. Stamps are stored month first and shown day first:
// "1/3/2026" becomes "03/01".
TEST_F(ChatConversationTest, TheTimeLineSaysAsMuchAsTheDistanceNeeds) {
    SetClock(Local(2026, 6, 1, 10, 0));
    const TimeCase cases[] = {
        {"6/1/2026 2:30:00 PM", "14:30"},
        {"6/1/2026 12:05:00 AM", "00:05"},
        {"1/3/2026 2:30:00 PM", "14:30, 03/01"},
        {"1/3/2025 2:30:00 PM", "14:30, 03/01/2025"},
        {"6/1/2025 9:00:00 AM", "09:00, 01/06/2025"},  // same day of another year
        {"01/03/2026 14:30:00", kTemplateTime},          // written in another culture
        {"yesterday", kTemplateTime},
        {"", kTemplateTime},
    };
    for (const TimeCase& c : cases) {
        // A new bubble for each case, so an unreadable stamp is seen to leave the template's text
        // and not the label of the case before.
        MessageText* bubble = engine::Instantiate(chat->otherMessagePrefab.get(), chat->contentMessage.get());
        bubble->SetTime(c.stored);
        EXPECT_EQ(bubble->textTime->text, c.shown) << c.stored;
    }
}

// Loading an unreadable entry reports one error and changes nothing in the store. The copy is made
// at the first write, the moment the old text would be lost.
TEST_F(ChatConversationTest, AStoredTextThatIsNotJsonIsKeptAsideBeforeTheFirstWrite) {
    const std::string broken = "{\"Ann\":[{\"senderuid\":\"Player\",";
    store->SetString("listchat", broken);
    chat->LoadChat("Ann");
    EXPECT_TRUE(Bubbles().empty());
    EXPECT_EQ(log().Errors(), 1);
    EXPECT_EQ(Stored(), broken);
    EXPECT_FALSE(store->HasKey("listchat.unreadable"));

    // Opening another chat must not report the same entry a second time.
    chat->LoadChat("Bob");
    EXPECT_EQ(log().Errors(), 1);
    Player("hello again", "Ann");
    EXPECT_EQ(store->GetString("listchat.unreadable"), broken);
    const auto now = Varnel::ChatHistoryJson::Read(Stored());
    ASSERT_TRUE(now.ok());
    EXPECT_EQ(now->at("Ann").size(), 1u);

    // Copied once: a later write does not copy the new, readable entry over it.
    Player("and again", "Ann");
    EXPECT_EQ(store->GetString("listchat.unreadable"), broken);
    EXPECT_EQ(log().Errors(), 1);
}

// NewChat has to read the stored histories itself when no chat was opened, or its write would
// replace the entry with Ann's line alone and lose Bob's.
TEST_F(ChatConversationTest, AMessageBeforeAnyChatWasOpenedKeepsTheStoredHistories) {
    Varnel::ChatDict dict;
    dict["Bob"] = {ChatData{"Bob", "Bob", "from before", "1/3/2026 2:30:00 PM", false}};
    store->SetString("listchat", Varnel::ChatHistoryJson::Write(dict));
    Reply("late reply", "Ann");
    const auto stored = Varnel::ChatHistoryJson::Read(Stored());
    ASSERT_TRUE(stored.ok());
    EXPECT_EQ(stored->at("Bob").size(), 1u);
    EXPECT_EQ(stored->at("Ann").size(), 1u);
}

// The same path without LoadChat, now with a text that does not parse: it must be copied aside
// before the reply is written over it.
TEST_F(ChatConversationTest, AnUnreadableEntryIsKeptAsideEvenWhenNoChatWasOpened) {
    store->SetString("listchat", "not json");
    Reply("late reply", "Ann");
    EXPECT_EQ(store->GetString("listchat.unreadable"), "not json");
    EXPECT_TRUE(Varnel::ChatHistoryJson::Read(Stored()).ok());
}

// The store object lives on and is merely no longer the current one, so the test can still look
// into it and find nothing written. Two messages give one warning, not two.
TEST_F(ChatConversationTest, WithoutASettingsStoreMessagesStayInMemoryAndOneWarningSaysSo) {
    engine::SettingsStore::SetCurrent(nullptr);
    chat->LoadChat("Ann");
    Player("one", "Ann");
    Player("two", "Ann");
    EXPECT_EQ(chat->chatDict->at("Ann").size(), 2u);
    EXPECT_EQ(log().Warnings(), 1);
    EXPECT_FALSE(store->HasKey("listchat"));
}

// "null" is valid JSON and reads as no histories, so it is neither reported as an error nor copied
// aside when the first message is written.
TEST_F(ChatConversationTest, AStoredNullStartsWithNoHistories) {
    store->SetString("listchat", "null");
    chat->LoadChat("Ann");
    EXPECT_TRUE(Bubbles().empty());
    EXPECT_EQ(log().Errors(), 0);
    Player("hi", "Ann");
    EXPECT_FALSE(store->HasKey("listchat.unreadable"));
}

TEST_F(ChatConversationTest, PicturesAreShownWholeAndBadOnesAreSkipped) {
    engine::Texture2D image(6, 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x) image.SetPixel(x, y, engine::Color(x / 6.0f, y / 4.0f, 0.5f, 1.0f));
    const std::string good = engine::Base64::Encode(image.EncodeToJPG(90));
    // Valid Base64 of five bytes that are no image. It passes the decoding that stops "not base64
    // at all!" and fails one step later, so both ways of skipping a picture are covered.
    const std::string notAnImage = engine::Base64::Encode(std::vector<std::uint8_t>{1, 2, 3, 4, 5});

    Varnel::ChatDict dict;
    auto message = [](std::string text, bool picture) {
        return ChatData{"Ann", "Ann", std::move(text), "1/3/2026 2:30:00 PM", picture};
    };
    dict["Ann"] = {message("before", false), message("not base64 at all!", true), message(notAnImage, true),
                   message(good, true), message("after", false)};
    store->SetString("listchat", Varnel::ChatHistoryJson::Write(dict));

    chat->LoadChat("Ann");
    const auto bubbles = Bubbles();
    // Five messages less the two bad pictures leave three bubbles, newest first, with the good
    // picture in the middle.
    ASSERT_EQ(bubbles.size(), 3u);
    EXPECT_EQ(Shown(bubbles[0]), "after");
    EXPECT_EQ(bubbles[1]->gameObject()->name, "otherMessageImagePrefab");
    EXPECT_EQ(Shown(bubbles[2]), "before");
    const auto& sprite = bubbles[1]->textImage->sprite;
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->texture()->width(), 6);
    EXPECT_EQ(sprite->texture()->height(), 4);
    // The sprite must cover the full 6 by 4 texture, with its pivot in the corner at (0, 0).
    EXPECT_EQ(sprite->rect().width, 6.0f);
    EXPECT_EQ(sprite->pivot(), engine::Vector2(0, 0));
    EXPECT_GE(log().Warnings(), 2);
    EXPECT_TRUE(log().Contains("picture from Ann"));
    // Skipping only hides them: the stored history keeps every message.
    EXPECT_EQ(Varnel::ChatHistoryJson::Read(Stored())->at("Ann").size(), 5u);
}

// The stored text is the very Base64 string passed in. The texture flag alone marks it as a
// picture and picks the image prefab.
TEST_F(ChatConversationTest, APictureFromTheCharacterIsStoredAsText) {
    engine::Texture2D image(2, 2);
    const std::string text = engine::Base64::Encode(image.EncodeToJPG());
    chat->LoadChat("Ann");
    chat->NewChat("Ann", "Ann", text, "Ann", true);
    EXPECT_EQ(Bubbles().at(0)->gameObject()->name, "otherMessageImagePrefab");
    const auto stored = Varnel::ChatHistoryJson::Read(Stored());
    EXPECT_TRUE(stored->at("Ann").at(0).texture);
    EXPECT_EQ(stored->at("Ann").at(0).text, text);
}

// A safe area and the panel height it should open to.
struct OpenCase {
    float width;
    float height;
    float open;
};

TEST_F(ChatConversationTest, ThePanelOpensToTheHeightTheSafeAreaCallsFor) {
    // The height is 1600 scaled by the area's height-to-width ratio over 16:9, and not less than
    // 1600. 2400 / 1080 = 2.222, over 1.778 is 1.25, giving 2000; 1440 / 1080 would give 1200 and
    // is held at 1600; 2532 / 1170 gives about 1947.7.
    const OpenCase cases[] = {{1080, 2400, 2000}, {1080, 1920, 1600}, {1080, 1440, 1600}, {1170, 2532, 1600 * (2532.0f / 1170) / 1.7777778f}};
    Step();
    for (const OpenCase& c : cases) {
        engine::Screen::SetSafeArea(engine::Rect(0, 0, c.width, c.height));
        // Hidden again for each case, so Open has to activate the panel and start from size zero
        // instead of going on from the last height.
        chat->chatUI->gameObject()->SetActive(false);
        chat->Open(true);
        EXPECT_TRUE(chat->chatUI->gameObject()->activeSelf());
        EXPECT_EQ(chat->chatUI->sizeDelta(), engine::Vector2(0, 0));
        StepSeconds(1.1f);
        EXPECT_NEAR(chat->chatUI->sizeDelta().y, c.open, 0.05f) << c.height;
        EXPECT_EQ(chat->chatUI->sizeDelta().x, 0.0f);
    }
}

TEST_F(ChatConversationTest, ClosingSlidesShutAndThenHidesThePanel) {
    Step();
    chat->Open(true);
    StepSeconds(0.5f);
    chat->Open(false);
    // The height at the moment of closing, whatever the opening had reached, is what the slide
    // starts from.
    const float from = chat->chatUI->sizeDelta().y;
    StepSeconds(0.25f);
    // Out-quint has done most of the way after a quarter of the time.
    EXPECT_LT(chat->chatUI->sizeDelta().y, from * 0.35f);
    EXPECT_TRUE(chat->chatUI->gameObject()->activeSelf());
    // 0.25 + 0.8 = 1.05 seconds in all, enough for the slide to end. The panel is hidden only
    // then; hiding it at once would cut the slide off.
    StepSeconds(0.8f);
    EXPECT_EQ(chat->chatUI->sizeDelta().y, 0.0f);
    EXPECT_FALSE(chat->chatUI->gameObject()->activeSelf());
}

// Selecting the field raises the event with true and deselecting it with false, once each and in
// that order.
TEST_F(ChatConversationTest, TypingInTheFieldRaisesTheEditEvent) {
    std::vector<bool> seen;
    chat->onTextEditEvent.AddListener([&](bool typing) { seen.push_back(typing); });
    Step();
    engine::BaseEventData data;
    chat->inputChat->OnSelect(data);
    chat->inputChat->OnDeselect(data);
    EXPECT_EQ(seen, (std::vector<bool>{true, false}));
}

// LoadChat leaves the list's layout group disabled and a later frame enables it again, so code
// that runs in the same frame finds it off.
TEST_F(ChatConversationTest, TheListIsLaidOutAgainAfterTheFrame) {
    Step();
    chat->LoadChat("Ann");
    auto* layout = chat->contentMessage->gameObject()->GetComponent<engine::VerticalLayoutGroup>();
    EXPECT_FALSE(layout->enabled());
    Player("hi", "Ann");
    Step();
    EXPECT_TRUE(layout->enabled());
}

TEST_F(ChatConversationTest, InstanceSlotFollowsTheWindow) {
    EXPECT_EQ(Varnel::ChatConversation::instance.get(), chat);
    // No frame passes between this and the check: the slot must be empty as soon as the window is
    // destroyed.
    engine::Destroy(window);
    EXPECT_EQ(Varnel::ChatConversation::instance.get(), nullptr);
}

// The red, green and blue of the fixture's background must come through unchanged, with only the
// alpha replaced.
TEST_F(ChatConversationTest, BackgroundAlphaKeepsTheColour) {
    MessageText* bubble = chat->otherMessagePrefab.get();
    bubble->SetBackgroundAlpha(0.25f);
    EXPECT_EQ(bubble->backgroundChat->color, engine::Color(0.2f, 0.4f, 0.6f, 0.25f));
}

}  // namespace
}  // namespace conversation_testing
