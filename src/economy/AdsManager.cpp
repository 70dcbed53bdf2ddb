#include "src/economy/AdsManager.h"

#include <charconv>

#include "engine/core/Log.h"
#include "platform/ads/RewardedAdClient.h"

using platform::ads::AdRequest;
using platform::ads::AdReward;
using platform::ads::RewardedAd;
using platform::ads::RewardedAdClient;

namespace {

// Carries a client's report from whatever thread made it to the main thread. It is made on the
// main thread and holds only shared, thread-safe pieces; the manager is looked up when the work
// runs there, so a manager destroyed meanwhile is never touched.
struct Courier {
    std::weak_ptr<engine::MainThreadQueue> queue;
    std::shared_ptr<const engine::Ref<AdsManager>> manager;

    void Send(std::function<void(AdsManager&)> work) const {
        const std::shared_ptr<engine::MainThreadQueue> target = queue.lock();
        if (!target) return;
        target->Post([manager = manager, work = std::move(work)] {
            if (AdsManager* live = manager->get()) work(*live);
        });
    }
};

// The reward amount as the log shows it: the shortest form that reads back the same (10, 1.5).
std::string AmountText(double amount) {
    char buffer[64];
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, amount);
    if (error != std::errc()) return std::to_string(amount);
    return std::string(buffer, end);
}

}  // namespace

AdsManager::AdsManager(const AdsManager& other)
    : Cloneable(other),
      AndroidVideoAdUnitId(other.AndroidVideoAdUnitId),
      requestKeyword(other.requestKeyword),
      client(other.client),
      onRewardChange(other.onRewardChange) {}

void AdsManager::Awake() {
    if (instance && instance.get() != this)
        engine::LogWarning("AdsManager: a second rewarded-video manager was created; the newest one is used");
    instance = this;
    mainQueue_ = engine::MainThread::CurrentQueue();
}

void AdsManager::OnDestroy() {
    if (instance.get() == this) instance = nullptr;
    if (rewardedAd) {
        rewardedAd->Destroy();
        rewardedAd.reset();
    }
}

RewardedAdClient* AdsManager::Client() const { return client ? client : RewardedAdClient::Current(); }

void AdsManager::Start() {
    RewardedAdClient* client = Client();
    if (!client) {
        engine::LogWarning("AdsManager: no advertising client is set; rewarded videos are off");
        return;
    }
    // The client is ready for loads at once; when it reports that it started does not matter.
    client->Initialize({});
    SetupRewardedAd();
}

void AdsManager::SetupRewardedAd() {
    if (rewardedAd) {
        rewardedAd->Destroy();
        rewardedAd.reset();
    }
    loadedFrom_ = 0;
    engine::Log("Loading the rewarded ad.");

    RewardedAdClient* client = Client();
    if (!client) {
        engine::LogWarning("AdsManager: no advertising client is set; no rewarded video is loaded");
        return;
    }
    if (AndroidVideoAdUnitId.empty()) {
        engine::LogError("AdsManager: no rewarded ad unit id is set (ads.rewardedUnitId); no rewarded video is loaded");
        return;
    }
    AdRequest request;
    if (!requestKeyword.empty()) request.keywords.push_back(requestKeyword);

    const std::uint64_t load = ++loads_;
    const Courier courier{mainQueue_, std::make_shared<const engine::Ref<AdsManager>>(this)};
    client->Load(AndroidVideoAdUnitId, request,
                 [courier, load](RewardedAdClient::LoadResult result) {
                     // The queue copies its work, so the video travels in a shared box.
                     auto box = std::make_shared<RewardedAdClient::LoadResult>(std::move(result));
                     courier.Send([box, load](AdsManager& manager) { manager.OnLoaded(load, std::move(*box)); });
                 });
}

void AdsManager::OnLoaded(std::uint64_t load, RewardedAdClient::LoadResult result) {
    std::unique_ptr<RewardedAd> ad = result.ok() ? std::move(result.value()) : nullptr;
    if (load != loads_) {
        // A later SetupRewardedAd asked for another video; this one is not wanted any more.
        if (ad) ad->Destroy();
        return;
    }
    if (!ad) {
        engine::LogError("Rewarded ad failed to load an ad with error : " +
                         (result.ok() ? std::string("the network returned no video") : result.error().text));
        return;
    }
    engine::Log("Rewarded ad loaded with response : " + ad->ResponseInfo());
    rewardedAd = std::move(ad);
    loadedFrom_ = load;
    RegisterReloadHandler(*rewardedAd);
}

void AdsManager::RegisterReloadHandler(RewardedAd& ad) {
    const std::uint64_t load = &ad == rewardedAd.get() ? loadedFrom_ : 0;
    const Courier courier{mainQueue_, std::make_shared<const engine::Ref<AdsManager>>(this)};
    ad.SetClosedHandler([courier, load] {
        courier.Send([load](AdsManager& manager) {
            if (!manager.IsCurrent(load)) return;
            engine::Log("Rewarded Ad full screen content closed.");
            manager.SetupRewardedAd();
        });
    });
    ad.SetFailedToOpenHandler([courier, load](const engine::Error& error) {
        courier.Send([load, error](AdsManager& manager) {
            if (!manager.IsCurrent(load)) return;
            engine::LogError("Rewarded ad failed to open full screen content with error : " + error.text);
            manager.SetupRewardedAd();
        });
    });
}

void AdsManager::ShowRewarded() {
    if (!rewardedAd || !rewardedAd->CanShowAd()) return;
    const Courier courier{mainQueue_, std::make_shared<const engine::Ref<AdsManager>>(this)};
    // A reward is paid even if the video was replaced before the report arrived: it was watched.
    rewardedAd->Show([courier](const AdReward& reward) {
        courier.Send([reward](AdsManager& manager) {
            engine::Log("Rewarded ad rewarded the user. Type: " + reward.type + ", amount: " + AmountText(reward.amount) +
                        ".");
            manager.onRewardChange.Invoke(reward);
        });
    });
}
