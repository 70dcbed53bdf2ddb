#pragma once
// Where the model hub is and how to talk to it, read from the environment the way the hub's own
// clients read it, so a model fetched by another tool is found here and ours is found there.
#include <filesystem>
#include <string>

namespace platform::models {

struct HubSettings {
    std::string endpoint = "https://huggingface.co";  // HF_ENDPOINT, without a trailing "/"
    std::filesystem::path cache;  // HF_HUB_CACHE, else $HF_HOME/hub, else ~/.cache/huggingface/hub
    bool offline = false;         // HF_HUB_OFFLINE=1: the cache only, never the network
    std::string token;            // HF_TOKEN, else the hub's token file; never logged
    // Seconds a metadata request (the resolve HEAD, the file listing) may take in all.
    long metadataTimeoutSeconds = 10;  // HF_HUB_ETAG_TIMEOUT
    // Seconds to connect, and seconds a download may go without receiving a byte.
    long downloadTimeoutSeconds = 10;  // HF_HUB_DOWNLOAD_TIMEOUT

    static HubSettings FromEnvironment();
};

}  // namespace platform::models
