#pragma once
// The advertising network's client for rewarded videos: started once, then loads one video at a
// time for an ad unit. The program chooses one implementation at start-up and makes it current
// (the desktop build shows the game's own promotion; tests script theirs); the game reaches it
// through Current() and owns none of it.
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Result.h"
#include "platform/ads/AdRequest.h"
#include "platform/ads/RewardedAd.h"

namespace platform::ads {

class RewardedAdClient {
public:
    // A load ends with a video, with an error, or (as networks may report it) with neither: a
    // null video.
    using LoadResult = engine::Result<std::unique_ptr<RewardedAd>>;
    using LoadCallback = std::function<void(LoadResult result)>;

    virtual ~RewardedAdClient() = default;

    // Starts the client; done runs when it is ready (on any thread).
    virtual void Initialize(std::function<void()> done) = 0;
    // Loads one video for the ad unit; done runs once, on any thread, possibly before Load returns.
    virtual void Load(const std::string& adUnitId, const AdRequest& request, LoadCallback done) = 0;

    // The implementation chosen by the program, or null when none was chosen (then no video
    // loads). Main thread only; the caller of SetCurrent keeps the object alive while it is
    // current.
    static RewardedAdClient* Current();
    static void SetCurrent(RewardedAdClient* client);
};

}  // namespace platform::ads
