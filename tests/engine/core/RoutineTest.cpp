/*
 * Checks how coroutines run on a behaviour: when each kind of wait resumes, what stops a routine,
 * and how far a failure spreads. Small routines report through pointers to counters in the test,
 * and the tests step frames and read the counters between steps. Sentinel shows when a routine's
 * locals die, separately from whether the code after a wait ran. The last tests cover tasks
 * completed on another thread, whose results arrive on the main thread in a later step.
 */
#include <gtest/gtest.h>

#include <memory>
#include <thread>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Task.h"
#include "engine/core/Time.h"
#include "tests/engine/core/Recorder.h"
#include "tests/support/EngineFixture.h"

using namespace engine;

namespace {

class Host : public Cloneable<Host> {};

// Counts its own destruction so tests can see that a stopped routine's locals are gone.
struct Sentinel {
    // Points at a counter in the test, which must outlive the routine holding this object.
    int* destroyed;
    ~Sentinel() { ++*destroyed; }
};

class RoutineTest : public testing_support::EngineTest {
protected:
    Host* host = nullptr;
    coretest::Journal journal;
    void SetUp() override { host = GameObject::Create("host")->AddComponent<Host>(); }
};

// Writes markedAt only after the wait, so the caller can poll it for a change from its starting
// value.
Routine WaitThenMark(float seconds, float* markedAt) {
    co_await WaitForSeconds(seconds);
    *markedAt = Time::time();
}

TEST_F(RoutineTest, WaitForSecondsCountsGameTime) {
    struct Case {
        float scale;
        float expectedAt;
    };
    // Game time passed is 1 second in both rows, but at scale 0.5 it takes 1 / 0.5 = 2 real
    // seconds.
    for (Case c : {Case{1.0f, 1.0f}, Case{0.5f, 1.0f}}) {
        Time::SetTimeScale(c.scale);
        float markedAt = -1;
        const float start = Time::time();
        host->StartCoroutine(WaitThenMark(1.0f, &markedAt));
        // The limit of 5 real seconds ends the loop if the routine never resumes; markedAt is then
        // still -1 and the checks below fail.
        const float realStart = Time::realtimeSinceStartup();
        while (markedAt < 0 && Time::realtimeSinceStartup() - realStart < 5) Step(1, 0.01f);
        // The tolerance is just over one step of 0.01, because a wait can only end on a frame.
        EXPECT_NEAR(markedAt - start, c.expectedAt, 0.011f);
        EXPECT_NEAR(Time::realtimeSinceStartup() - realStart, 1.0f / c.scale, 0.02f) << "scale " << c.scale;
    }
    // The scale is set through a static function, so it is put back to 1 before the test ends.
    Time::SetTimeScale(1);
}

class Sequencer : public Cloneable<Sequencer> {
public:
    coretest::Journal* journal = nullptr;
    void Update() override { journal->Add("Update"); }
    void LateUpdate() override { journal->Add("LateUpdate"); }
    // Runs up to the first wait inside StartCoroutine, then leaves one line for each point at
    // which it resumes.
    Routine Body() {
        journal->Add("start");
        co_await WaitForEndOfFrame();
        journal->Add("endOfFrame");
        co_await NextFrame();
        journal->Add("nextFrame");
    }
};

TEST_F(RoutineTest, EndOfFrameResumesAfterLateUpdateOfTheSameFrame) {
    auto* s = GameObject::Create("s")->AddComponent<Sequencer>();
    s->journal = &journal;
    // One frame runs and its lines are cleared, so the list below begins with the routine's own
    // start.
    Step();
    journal.Clear();
    s->StartCoroutine(s->Body());
    Step();
    Step();
    // "start" is written by StartCoroutine itself. The first step adds Update, LateUpdate and
    // endOfFrame; the second adds Update, nextFrame and LateUpdate, so NextFrame resumes between
    // Update and LateUpdate.
    EXPECT_EQ(journal.lines, (std::vector<std::string>{"start", "Update", "LateUpdate", "endOfFrame", "Update",
                                                       "nextFrame", "LateUpdate"}));
}

// destroyed rises however the routine ends, by finishing or by being stopped, while continued
// rises only if the wait was allowed to end.
Routine Guarded(int* destroyed, int* continued) {
    Sentinel sentinel{destroyed};
    co_await WaitForSeconds(0.5f);
    ++*continued;
}

TEST_F(RoutineTest, StopsWithItsObjectButNotWhenOnlyDisabled) {
    struct Case {
        const char* what;
        std::function<void(Host*)> act;
        bool stops;
    };
    const std::vector<Case> cases = {
        {"deactivated", [](Host* h) { h->gameObject()->SetActive(false); }, true},
        {"parent deactivated", [](Host* h) { h->transform()->parent()->gameObject()->SetActive(false); }, true},
        {"destroyed", [](Host* h) { Destroy(h->gameObject()); }, true},
        {"behaviour destroyed", [](Host* h) { Destroy(h); }, true},
        {"disabled", [](Host* h) { h->SetEnabled(false); }, false},
        {"StopAllCoroutines", [](Host* h) { h->StopAllCoroutines(); }, true},
    };
    for (const auto& c : cases) {
        // Each case builds its own pair of objects, because the actions deactivate or destroy
        // them.
        auto* parent = GameObject::Create("parent");
        auto* h = GameObject::Create("h", parent->transform())->AddComponent<Host>();
        int destroyed = 0, continued = 0;
        h->StartCoroutine(Guarded(&destroyed, &continued));
        // The half-second wait must still be pending when the action runs; the "disabled" row,
        // which expects destroyed to be 0, would fail otherwise.
        Step(2);
        c.act(h);
        // Read before another step, so a stopping action has to destroy the routine's frame before
        // it returns.
        EXPECT_EQ(destroyed, c.stops ? 1 : 0) << c.what << ": locals destroyed at once";
        StepSeconds(1);
        // One second is longer than the wait, so the merely disabled host finishes its routine
        // here and also ends with destroyed at 1.
        EXPECT_EQ(continued, c.stops ? 0 : 1) << c.what;
        EXPECT_EQ(destroyed, 1) << c.what;
    }
}

// The condition parameter and the awaited temporary belong to the routine's frame. Destroying that
// frame while the condition is running would destroy state the call still uses, so a stop made
// from inside the condition has to wait until it returns.
Routine WaitsOn(std::function<bool()> condition, int* destroyed, int* continued) {
    Sentinel sentinel{destroyed};
    co_await WaitUntil(std::move(condition));
    ++*continued;
}

TEST_F(RoutineTest, ConditionThatStopsItsOwnRoutineEndsItAfterTheConditionReturns) {
    struct Case {
        const char* what;
        std::function<void(Host*)> act;
        // What the condition returns after it has stopped its own routine. Neither value may let
        // the routine go on.
        bool conditionHolds;
    };
    const std::vector<Case> cases = {
        {"StopAllCoroutines, still waiting", [](Host* h) { h->StopAllCoroutines(); }, false},
        {"StopAllCoroutines, condition met", [](Host* h) { h->StopAllCoroutines(); }, true},
        {"owner's object destroyed", [](Host* h) { Destroy(h->gameObject()); }, true},
        {"owner destroyed", [](Host* h) { Destroy(h); }, false},
        {"owner's object deactivated", [](Host* h) { h->gameObject()->SetActive(false); }, true},
    };
    for (const auto& c : cases) {
        auto* h = GameObject::Create("h")->AddComponent<Host>();
        int destroyed = 0, continued = 0, checks = 0;
        // The first check runs inside StartCoroutine; the ones after it inside the frame.
        h->StartCoroutine(WaitsOn(
            [&, h] {
                // Two false answers get the routine suspended and polled by the frame before the
                // third check acts on its host.
                if (++checks < 3) return false;
                c.act(h);
                return c.conditionHolds;
            },
            &destroyed, &continued));
        // Steps on past the third check, so a fourth check or a resumed body would show up in the
        // counts.
        Step(4);
        EXPECT_EQ(checks, 3) << c.what;
        EXPECT_EQ(destroyed, 1) << c.what;
        EXPECT_EQ(continued, 0) << c.what;
    }
}

// The same at the very first check, made as the routine reaches the wait inside StartCoroutine:
// a condition that stops its routine or destroys its owner and returns true does not let the code
// after the wait run.
TEST_F(RoutineTest, FirstCheckThatStopsItsOwnRoutineEndsIt) {
    struct Case {
        const char* what;
        std::function<void(Host*)> act;
    };
    const std::vector<Case> cases = {
        {"StopAllCoroutines", [](Host* h) { h->StopAllCoroutines(); }},
        {"owner's object destroyed", [](Host* h) { Destroy(h->gameObject()); }},
        {"owner destroyed", [](Host* h) { Destroy(h); }},
        {"owner's object deactivated", [](Host* h) { h->gameObject()->SetActive(false); }},
    };
    for (const auto& c : cases) {
        auto* h = GameObject::Create("h")->AddComponent<Host>();
        int destroyed = 0, continued = 0, checks = 0;
        h->StartCoroutine(WaitsOn(
            [&, h] {
                ++checks;
                c.act(h);
                // True is the risky answer: a wait that looked only at the result would carry on
                // into the code after it.
                return true;
            },
            &destroyed, &continued));
        // No step has run yet, so the routine must already have ended inside StartCoroutine.
        EXPECT_EQ(continued, 0) << c.what;
        EXPECT_EQ(destroyed, 1) << c.what;
        // Two frames show that the ended routine was not left queued for another check.
        Step(2);
        EXPECT_EQ(checks, 1) << c.what;
        EXPECT_EQ(continued, 0) << c.what;
    }
    // A condition that holds at once and stops nothing still goes straight on.
    int destroyed = 0, continued = 0;
    // The count is read with no step in between: a condition true at the first check does not cost
    // a frame.
    host->StartCoroutine(WaitsOn([] { return true; }, &destroyed, &continued));
    EXPECT_EQ(continued, 1);
}

TEST_F(RoutineTest, ConditionThatThrowsEndsOnlyItsRoutine) {
    int destroyed = 0, continued = 0, checks = 0;
    host->StartCoroutine(WaitsOn(
        [&]() -> bool {
            // The first check returns false, so the exception comes from a check made by a frame
            // and not from the StartCoroutine call.
            if (++checks > 1) throw std::runtime_error("condition failure");
            return false;
        },
        &destroyed, &continued));
    int d2 = 0, c2 = 0;
    // A second routine on the same host, which must still reach its end after the first one fails.
    host->StartCoroutine(Guarded(&d2, &c2));
    auto* s = GameObject::Create("s")->AddComponent<Sequencer>();
    s->journal = &journal;
    StepSeconds(1);
    EXPECT_TRUE(log().Contains(LogLevel::Error, "condition failure"));
    EXPECT_EQ(checks, 2) << "the condition is not asked again";
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(continued, 0);
    EXPECT_EQ(c2, 1) << "other routines go on";
    // A loose lower bound: it shows that frames kept running without fixing their number.
    EXPECT_GT(journal.Count("Update"), 30) << "the frames go on";
}

TEST_F(RoutineTest, StopCoroutineStopsOnlyThatOne) {
    int d1 = 0, c1 = 0, d2 = 0, c2 = 0;
    // Both routines have the same body and host, so only the returned handle tells them apart.
    Coroutine first = host->StartCoroutine(Guarded(&d1, &c1));
    host->StartCoroutine(Guarded(&d2, &c2));
    host->StopCoroutine(first);
    StepSeconds(1);
    EXPECT_EQ(c1, 0);
    EXPECT_EQ(c2, 1);
}

// Waits a frame first, so the exception leaves a resumed routine and not the call that started it.
Routine Throws(int* after) {
    co_await NextFrame();
    throw std::runtime_error("routine failure");
    ++*after;
}

Routine Child(std::vector<int>* order) {
    order->push_back(1);
    co_await NextFrame();
    order->push_back(2);
}

// Resumes only when Child has ended, which gives the order 1, 2, 3: Child writes 1 at once and 2
// after its wait, and only then is 3 written.
Routine Parent(std::vector<int>* order) {
    co_await Child(order);
    order->push_back(3);
}

TEST_F(RoutineTest, ExceptionEndsOnlyThatRoutine) {
    int after = 0;
    std::vector<int> order;
    host->StartCoroutine(Throws(&after));
    // Started after the failing routine on the same host, so it shows that the exception does not
    // stop the ones behind it.
    host->StartCoroutine(Parent(&order));
    Step(3);
    EXPECT_EQ(after, 0);
    EXPECT_TRUE(log().Contains(LogLevel::Error, "routine failure"));
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
}

TEST_F(RoutineTest, StartingOnAnInactiveObjectIsRefused) {
    host->gameObject()->SetActive(false);
    int d = 0, c = 0;
    // The returned handle tests false when the start is refused.
    EXPECT_FALSE(host->StartCoroutine(Guarded(&d, &c)));
    StepSeconds(1);
    // d counts a destroyed Sentinel, so zero also means that Guarded was never entered: calling it
    // only creates a routine that has not begun.
    EXPECT_EQ(d + c, 0) << "the body never ran";
    EXPECT_TRUE(log().Contains(LogLevel::Warning, "not active"));
}

TEST_F(RoutineTest, TaskCompletedOnAnotherThreadContinuesOnTheMainThreadNextStep) {
    TaskSource<int> source;
    Task<int> task = source.GetTask();
    std::thread::id continuedOn;
    int value = 0;
    task.Then([&](const engine::Result<int>& r) {
        continuedOn = std::this_thread::get_id();
        value = *r;
    });
    std::thread worker([&] { source.SetResult(7); });
    // Joining first makes the completion certain before the checks, so the value of 0 below cannot
    // be a matter of timing.
    worker.join();
    EXPECT_TRUE(task.IsDone());
    EXPECT_EQ(value, 0) << "continuations wait for the main thread";
    Step();
    EXPECT_EQ(value, 7);
    EXPECT_EQ(continuedOn, std::this_thread::get_id());

    // Awaited from a routine.
    TaskSource<std::string> text;
    std::string got;
    struct Awaiting : Cloneable<Awaiting> {};
    auto* a = GameObject::Create("a")->AddComponent<Awaiting>();
    // The task and the output pointer are passed as parameters because those are copied into the
    // routine's frame; captures would stay in the lambda object.
    auto body = [](Task<std::string> t, std::string* out) -> Routine {
        auto r = co_await t;
        *out = r.ok() ? *r : "error:" + r.error().text;
    };
    a->StartCoroutine(body(text.GetTask(), &got));
    Step();
    // A frame with the task still pending leaves the routine waiting.
    EXPECT_EQ(got, "");
    text.SetError(engine::ErrorKind::Unavailable, "offline");
    Step();
    EXPECT_EQ(got, "error:offline");
    // The awaiting routine received the error as a value, so it is not logged as well. The next
    // test shows the opposite case.
    EXPECT_FALSE(log().Contains(LogLevel::Error, "offline"));
}

TEST_F(RoutineTest, FailedTaskThatNobodyAwaitsIsLogged) {
    TaskSource<int> source;
    { Task<int> ignored = source.GetTask(); }
    // The only Task is already gone when the error is set, so no one can receive it and the next
    // step logs it.
    std::thread worker([&] { source.SetError(engine::ErrorKind::Io, "disk full"); });
    worker.join();
    Step();
    EXPECT_TRUE(log().Contains(LogLevel::Error, "disk full"));
}

}  // namespace
