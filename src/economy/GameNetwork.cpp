#include "src/economy/GameNetwork.h"

#include <string>

#include "engine/core/Log.h"
#include "src/cloud/FirestoreManager.h"
#include "src/economy/AdsManager.h"
#include "src/game/PanelQuest.h"

namespace Scripts::Network {

void GameNetwork::GetUserData(UserDataCallback callback) {
    // The callback is dropped on purpose: it would only ever run with a record from the cloud.
    (void)callback;
    engine::LogWarning(
        "GameNetwork: no cloud record service is connected yet; "
        "the account record (coins and room slots) stays unknown");
}

void GameNetwork::CoinIncrease(int value) {
    if (!userData) {
        engine::LogWarning("GameNetwork: the account record is not known; " + std::to_string(value) +
                           " coin(s) cannot be added");
        return;
    }
    userData->coin += value;
    UpdateCoin();
    engine::LogWarning("GameNetwork: no cloud record service is connected yet; the balance of " +
                       std::to_string(userData->coin) + " coin(s) is not stored");
}

void GameNetwork::CoinDecrease(int value, std::function<void(bool)> callback) {
    if (!userData) {
        engine::LogWarning("GameNetwork: the account record is not known; " + std::to_string(value) +
                           " coin(s) cannot be spent");
        return;
    }
    if (userData->coin < value) {
        if (Scripts::UI::PanelQuest* quest = Scripts::UI::PanelQuest::instance.get()) {
            // The coin shop comes with the coins work; until then "Yes" only closes the question.
            quest->SetNewQuest("The coin in the account is not enough to make the transaction, do you want to add more coins?",
                               true, "Yes");
        } else {
            engine::LogWarning("GameNetwork: no question panel in the scene; the coin offer is not shown");
        }
        return;
    }
    userData->coin -= value;
    UpdateCoin();
    varnel::Cloud::FirestoreManager* cloud = varnel::Cloud::FirestoreManager::instance.get();
    if (!cloud) {
        engine::LogWarning("GameNetwork: no cloud record manager in the scene; the new balance is not written");
        if (callback) callback(false);
        return;
    }
    cloud->SetUserData(*userData, std::move(callback));
}

void GameNetwork::UpdateCoin() {
    if (userData && textCoin) textCoin->text = std::to_string(userData->coin);
}

void GameNetwork::WatchAdsRewardCoin() {
    Scripts::UI::PanelQuest* quest = Scripts::UI::PanelQuest::instance.get();
    if (!quest) {
        engine::LogWarning("GameNetwork: no question panel in the scene; the video offer is not shown");
        return;
    }
    engine::Ref<GameNetwork> self = this;
    quest->SetNewQuest("Do you want to watch promotional video to earn 1 coin.", true, "Yes").AddListener([self] {
        AdsManager* ads = AdsManager::instance.get();
        if (!ads) return;
        ads->onRewardChange.RemoveAllListeners();
        ads->onRewardChange.AddListener([self](const platform::ads::AdReward&) {
            if (self) self->CoinIncrease(1);
        });
        ads->ShowRewarded();
    });
}

}  // namespace Scripts::Network
