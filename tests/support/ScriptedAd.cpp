/*
 * Keeps the record of one video's showing and destruction under a mutex, so that the test and the
 * game can use it from different threads.
 */
#include "tests/support/ScriptedAd.h"

namespace testing_support {

ScriptedAd::ScriptedAd(std::shared_ptr<platform::ads::RewardedAdEvents> events, std::string responseInfo)
    : events_(std::move(events)), responseInfo_(std::move(responseInfo)) {}

int ScriptedAd::showCalls() const {
    std::lock_guard lock(mutex_);
    return showCalls_;
}

bool ScriptedAd::destroyed() const {
    std::lock_guard lock(mutex_);
    return destroyed_;
}

void ScriptedAd::SetShowable(bool showable) {
    std::lock_guard lock(mutex_);
    showable_ = showable;
}

bool ScriptedAd::CanShow() const {
    std::lock_guard lock(mutex_);
    // A video plays once: after one MarkShown the count is 1 and this stays false, even if
    // SetShowable(true) follows.
    return showable_ && showCalls_ == 0 && !destroyed_;
}

void ScriptedAd::MarkShown() {
    std::lock_guard lock(mutex_);
    ++showCalls_;
}

void ScriptedAd::MarkDestroyed() {
    std::lock_guard lock(mutex_);
    destroyed_ = true;
}

}  // namespace testing_support
