/*
 * Queues the callback of each load until the test ends it, oldest first. Ending one takes its
 * callback off the queue under the lock, then runs it unlocked on the caller's thread. A finished
 * load splits into a video owned by the game and a handle shared with the test, both using the
 * same event handlers.
 */
#include "tests/support/ScriptedAdClient.h"

namespace testing_support {
namespace {

using platform::ads::RewardedAd;
using platform::ads::RewardedAdEvents;

// The game's side of a scripted video: every question is answered from the test's handle.
class ScriptedRewardedAd : public RewardedAd {
public:
    explicit ScriptedRewardedAd(const std::string& responseInfo)
        : script_(std::make_shared<ScriptedAd>(events(), responseInfo)) {}
    ~ScriptedRewardedAd() override { script_->MarkDestroyed(); }

    bool CanShowAd() const override { return script_->CanShow(); }
    void Show(RewardedAdEvents::EarnedHandler earned) override {
        // The handler goes in before the show is counted, so a test that sees showCalls() reach 1
        // can earn the reward at once.
        events()->SetEarned(std::move(earned));
        script_->MarkShown();
    }
    std::string ResponseInfo() const override { return script_->responseInfo(); }
    void Destroy() override {
        RewardedAd::Destroy();
        script_->MarkDestroyed();
    }

    const std::shared_ptr<ScriptedAd>& script() const { return script_; }

private:
    std::shared_ptr<ScriptedAd> script_;
};

}  // namespace

void ScriptedAdClient::Initialize(std::function<void()> done) {
    {
        std::lock_guard lock(mutex_);
        ++initializeCalls_;
    }
    if (done) done();
}

void ScriptedAdClient::Load(const std::string& adUnitId, const platform::ads::AdRequest& request, LoadCallback done) {
    std::lock_guard lock(mutex_);
    // Stays after the load ends, unlike the callback: two loads with one finished give two entries
    // here and one pending.
    loads_.push_back({adUnitId, request});
    pending_.push_back(std::move(done));
}

int ScriptedAdClient::initializeCalls() const {
    std::lock_guard lock(mutex_);
    return initializeCalls_;
}

std::vector<ScriptedAdClient::LoadCall> ScriptedAdClient::loads() const {
    std::lock_guard lock(mutex_);
    return loads_;
}

size_t ScriptedAdClient::pendingLoads() const {
    std::lock_guard lock(mutex_);
    return pending_.size();
}

bool ScriptedAdClient::TakeOldest(LoadCallback& done) {
    std::lock_guard lock(mutex_);
    if (pending_.empty()) return false;
    done = std::move(pending_.front());
    pending_.pop_front();
    return true;
}

std::shared_ptr<ScriptedAd> ScriptedAdClient::FinishLoad(const std::string& responseInfo) {
    LoadCallback done;
    if (!TakeOldest(done)) return nullptr;
    auto ad = std::make_unique<ScriptedRewardedAd>(responseInfo);
    // Taken before the callback, which receives the video and may destroy it; the handle outlives
    // it.
    std::shared_ptr<ScriptedAd> script = ad->script();
    // The mutex is free here, so the callback may call Load again without deadlock.
    if (done) done(LoadResult(std::unique_ptr<RewardedAd>(std::move(ad))));
    return script;
}

bool ScriptedAdClient::FailLoad(const engine::Error& error) {
    LoadCallback done;
    if (!TakeOldest(done)) return false;
    if (done) done(LoadResult(error));
    return true;
}

bool ScriptedAdClient::FinishLoadEmpty() {
    LoadCallback done;
    if (!TakeOldest(done)) return false;
    // A result holding a null video, not an error.
    if (done) done(LoadResult(std::unique_ptr<RewardedAd>()));
    return true;
}

}  // namespace testing_support
