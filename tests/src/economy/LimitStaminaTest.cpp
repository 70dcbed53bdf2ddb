/*
 * Checks how the energy meter counts, stores and shows its units: a bar of 5 that gains one unit
 * for each 180 s passed. A test may first put an amount and a time into the store, then builds the
 * scene, moves the wall clock and the fixed steps, and reads the labels, the stored values and the
 * events raised. The order counts, because the component takes the stored amount when it starts
 * and the stored time at its first fixed step. The clock and the steps can be moved apart, which
 * lets a test stand exactly on an interval or set the time back.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "src/economy/LimitStamina.h"
#include "tests/src/economy/EconomyFixture.h"

namespace {

using std::chrono::hours;
using std::chrono::milliseconds;
using std::chrono::seconds;

// Does not build the scene in a constructor, since StoreLastRun has to fill the store before Build
// for the component to find it.
class LimitStaminaTest : public testing_support::EconomyFixture {
protected:
    // What the last run left: the amount and the time of its last change, some seconds ago.
    void StoreLastRun(int amount, seconds ago) {
        store->SetInt("Stamina", amount);
        store->SetString("StaminaPushTime", TimeText(clockNow() - ago));
    }
    // Ends this run of the scene, so the next can start from what it stored.
    void Teardown() {
        // A helper the tests call between runs, not the framework's TearDown, which differs by one
        // capital. The label pointers must go with their objects: Build appends new ones and
        // Label() reads the first, which would otherwise belong to the last run.
        for (engine::GameObject* root : engine::SceneManager::ActiveScene()->GetRootGameObjects()) engine::Destroy(root);
        labels.clear();
        Step();
    }
    static std::string Countdown(int amount, const char* span) {
        return "<b>" + std::to_string(amount) + "</b><size=30>/5 " + span;
    }
};

TEST_F(LimitStaminaTest, AFirstRunHasAFullBarAndWritesNothing) {
    Build();
    Step();
    EXPECT_EQ(energy->currentStamina, 5);
    EXPECT_EQ(energy->staminaToFull(), 0);
    EXPECT_EQ(Label(), "5");
    EXPECT_TRUE(LabelsAgree());
    EXPECT_EQ(activeEvents, std::vector<bool>{true});
    // 50 steps of 20 ms are one second, enough for a countdown or a write to show if a full bar
    // wrongly started one.
    FixedStep(50);
    EXPECT_EQ(Label(), "5");
    EXPECT_FALSE(store->HasKey("Stamina"));
    EXPECT_FALSE(store->HasKey("StaminaPushTime"));
}

TEST_F(LimitStaminaTest, EachChatLineStoresTheAmountAndTimeAndStartsTheCountdownAgain) {
    Build();
    Step();
    energy->ReduceStamina();
    EXPECT_EQ(energy->currentStamina, 4);
    EXPECT_EQ(store->GetInt("Stamina", -1), 4);
    EXPECT_EQ(store->GetString("StaminaPushTime"), TimeText(clockNow()));
    EXPECT_EQ(Label(), "4") << "the plain number until the next fixed step";
    FixedStep();
    EXPECT_EQ(Label(), Countdown(4, "02:59"));
    EXPECT_TRUE(LabelsAgree());

    // With the 20 ms steps before and after, 100.04 s have passed since the change; 180 - 100.04 =
    // 79.96 s, shown as 01:19.
    AdvanceClock(seconds(100));
    FixedStep();
    EXPECT_EQ(Label(), Countdown(4, "01:19"));
    energy->ReduceStamina();
    EXPECT_EQ(energy->currentStamina, 3);
    EXPECT_EQ(store->GetString("StaminaPushTime"), TimeText(clockNow()));
    FixedStep();
    EXPECT_EQ(Label(), Countdown(3, "02:59")) << "the 100 s gathered towards the next unit are dropped";
    // One event from the start and one from each of the two reductions, sent even though the
    // answer stays true.
    EXPECT_EQ(activeEvents, (std::vector<bool>{true, true, true}));
}

TEST_F(LimitStaminaTest, TimeClosedCountsAtTheSecondFixedStepAndTheRemainderIsDropped) {
    struct Case {
        const char* label;
        int amount;
        int closedSeconds;
        int after;
    };
    // Whole intervals of 180 s count: 600 s give 3 and drop 60 s, 3600 s give 20 but the bar stops
    // at 5, 450 s give 2 (2 + 2 = 4), and 100 s give none.
    const Case cases[] = {
        {"closed at 0 for 600 s", 0, 600, 3},
        {"closed at 1 for an hour (capped)", 1, 3600, 5},
        {"closed at 2 for 450 s", 2, 450, 4},
        {"closed at 4 for 100 s", 4, 100, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        StoreLastRun(c.amount, seconds(c.closedSeconds));
        Build();
        Step(1, 0.0f);  // starts: the stored amount, no fixed step yet
        EXPECT_EQ(Label(), std::to_string(c.amount));
        FixedStep();
        EXPECT_EQ(energy->currentStamina, c.amount) << "the first fixed step only reads the stored time";
        EXPECT_EQ(Label(), std::to_string(c.amount));
        FixedStep();
        EXPECT_EQ(energy->currentStamina, c.after);
        // Where nothing was added the label already shows a countdown and the store keeps its old
        // values, so these checks do not apply.
        if (c.after != c.amount) {
            EXPECT_EQ(Label(), std::to_string(c.after));
            EXPECT_EQ(store->GetInt("Stamina", -1), c.after);
            FixedStep();
            // A new interval started at the change; at full the countdown stops.
            EXPECT_EQ(Label(), c.after == 5 ? std::string("5") : Countdown(c.after, "02:59"));
        }
        Teardown();
    }
}

TEST_F(LimitStaminaTest, ExactlyOneIntervalAddsNothingAndTheNextFixedStepAddsTheUnit) {
    Build();
    Step();
    energy->ChangeStamina(3);
    // A unit needs more than 180 s, not exactly 180. The step below leaves the clock alone and
    // adds nothing; the next one makes it 180.02 s and adds the unit.
    AdvanceClock(seconds(180));
    Step(1, 0.02f);  // a fixed step with the clock exactly one interval on
    EXPECT_EQ(energy->currentStamina, 3);
    EXPECT_EQ(Label(), Countdown(3, "00:00"));
    FixedStep();
    EXPECT_EQ(energy->currentStamina, 4);
    EXPECT_EQ(Label(), "4");
}

TEST_F(LimitStaminaTest, AClockSetBackStopsRechargeUntilItPassesTheStoredTimeAndAnInterval) {
    Build();
    Step();
    energy->ChangeStamina(2);
    AdvanceClock(-hours(2));
    FixedStep();
    EXPECT_EQ(Label(), Countdown(2, "02:59")) << "2 h 2 min 59 s left, shown without the hours";
    // The clock stood 7199.98 s before the change, so this brings it to 179.96 s after it and the
    // step to 179.98 s. Of the last two steps the first lands on exactly 180 s and adds nothing,
    // the second adds the unit.
    AdvanceClock(hours(2) + milliseconds(179940));
    FixedStep();
    EXPECT_EQ(energy->currentStamina, 2) << "179.98 s after the change";
    EXPECT_EQ(Label(), Countdown(2, "00:00"));
    FixedStep(2);
    EXPECT_EQ(energy->currentStamina, 3);
}

TEST_F(LimitStaminaTest, ChangesAreClampedStoredAndRaiseWhetherAnyEnergyIsLeft) {
    struct Case {
        int from;
        int value;
        int result;
        bool active;
    };
    Build();
    Step();
    for (const Case& c : {Case{3, -3, 0, false}, Case{0, 9, 5, true}, Case{2, 5, 5, true}, Case{1, 0, 0, false}}) {
        SCOPED_TRACE(std::to_string(c.from) + " -> " + std::to_string(c.value));
        // Set directly, so the starting amount is neither clamped nor stored and raises no event;
        // what follows comes from ChangeStamina alone.
        energy->currentStamina = c.from;
        // Gives each case its own time, so a time left by the case before cannot pass for a new
        // one.
        AdvanceClock(seconds(7));
        activeEvents.clear();
        energy->ChangeStamina(c.value);
        EXPECT_EQ(energy->currentStamina, c.result);
        EXPECT_EQ(activeEvents, std::vector<bool>{c.active});
        EXPECT_EQ(store->GetInt("Stamina", -1), c.result);
        EXPECT_EQ(store->GetString("StaminaPushTime"), TimeText(clockNow()));
        EXPECT_EQ(Label(), std::to_string(c.result));
    }
    energy->currentStamina = 2;
    energy->ChargeFullStamina();
    EXPECT_EQ(energy->currentStamina, 5);
}

// The 1000 s would be worth five units, but an amount above the bar gains nothing and is not cut
// down either; 5 - 7 gives the -2. The first change clamps it: 7 - 1 = 6 becomes 5.
TEST_F(LimitStaminaTest, AStoredAmountOutsideTheBarIsShownUnchangedUntilTheFirstChange) {
    StoreLastRun(7, seconds(1000));
    Build();
    Step();
    FixedStep(3);
    EXPECT_EQ(energy->currentStamina, 7);
    EXPECT_EQ(Label(), "7");
    EXPECT_EQ(energy->staminaToFull(), -2);
    energy->ReduceStamina();
    EXPECT_EQ(energy->currentStamina, 5) << "6 is clamped to the bar";
}

TEST_F(LimitStaminaTest, AStoredTimeThatDoesNotParseCountsAsNowAndIsWrittenAgain) {
    // The first text is a real date in day-first order, but the fixture's culture is en-US, which
    // puts the month first, and there is no month 31.
    for (const char* text : {"31.12.2026 23:59:59", "yesterday", ""}) {
        SCOPED_TRACE(text);
        store->SetInt("Stamina", 1);
        store->SetString("StaminaPushTime", text);
        Build();
        Step(1, 0.0f);
        FixedStep();
        EXPECT_TRUE(log().Contains(engine::LogLevel::Warning, "stored refill time"));
        EXPECT_EQ(store->GetString("StaminaPushTime"), TimeText(clockNow()));
        FixedStep();
        EXPECT_EQ(energy->currentStamina, 1);
        EXPECT_EQ(Label(), Countdown(1, "02:59"));
        Teardown();
        // Without this the warning of an earlier case would satisfy the check in the next.
        log().Clear();
    }
}

TEST_F(LimitStaminaTest, TheCountdownShowsMinutesAndSecondsOfTheSpanToTheNearestMillisecond) {
    struct Case {
        double seconds;
        const char* text;
    };
    // The span is rounded to the millisecond, then cut to whole seconds: 59.9996 becomes 60.000
    // and shows 01:00, while 179.98 stays 02:59. The sign, hours and days are dropped, so -90.5
    // shows 01:30 and 3661 (1 h 1 min 1 s) shows 01:01.
    const Case cases[] = {
        {180.0, "03:00"},     {179.98, "02:59"},    {0.0004, "00:00"},       {59.9996, "01:00"},
        {-0.4, "00:00"},      {-90.5, "01:30"},     {3661.0, "01:01"},       {7379.98, "02:59"},
        {-7379.98, "02:59"},  {86400.0 + 59.0, "00:59"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seconds);
        EXPECT_EQ(LimitStamina::CountdownText(2, 5, c.seconds), std::string("<b>2</b><size=30>/5 ") + c.text);
    }
}

TEST_F(LimitStaminaTest, TheVideoOfferIsAskedOnlyBelowFullAndItsRewardFillsTheBar) {
    Build();
    Step();
    std::shared_ptr<testing_support::ScriptedAd> video = client.FinishLoad();
    Step();
    energy->ShowQuestReward();
    EXPECT_EQ(Question(), "") << "nothing to offer at full";

    energy->ChangeStamina(2);
    energy->ShowQuestReward();
    EXPECT_EQ(Question(), "Do you want to watch promotional video to full 5 energy.");
    EXPECT_EQ(quest->okText->text, "Yes");
    EXPECT_TRUE(quest->BtnCancel->gameObject()->activeSelf());
    PressYes();
    EXPECT_EQ(video->showCalls(), 1);
    // The 10 in the reward is not added as energy: the bar goes from 2 to 5, and not before the
    // next frame.
    video->EarnReward({"Reward", 10});
    EXPECT_EQ(energy->currentStamina, 2) << "the reward waits for the main thread";
    Step();
    EXPECT_EQ(energy->currentStamina, 5);
}

}  // namespace
