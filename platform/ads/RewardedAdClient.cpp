/*
 * Keeps one client pointer for the whole program; it starts null, and SetCurrent replaces it
 * without deleting anything.
 */
#include "platform/ads/RewardedAdClient.h"

namespace platform::ads {
namespace {
RewardedAdClient* gCurrent = nullptr;
}

RewardedAdClient* RewardedAdClient::Current() { return gCurrent; }

void RewardedAdClient::SetCurrent(RewardedAdClient* client) { gCurrent = client; }

}  // namespace platform::ads
