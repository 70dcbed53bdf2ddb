#include "platform/models/HubSettings.h"

#include <cstdlib>
#include <fstream>
#include <map>
#include <optional>

#include <gtest/gtest.h>

#include "tests/support/TempDir.h"

namespace {

using platform::models::HubSettings;

// Sets the hub's variables for one case and puts back what was there.
class Environment {
public:
    explicit Environment(const std::map<std::string, std::string>& values) {
        for (const char* name : kNames) {
            const char* old = std::getenv(name);
            saved_[name] = old ? std::optional<std::string>(old) : std::nullopt;
            unsetenv(name);
        }
        for (const auto& [name, value] : values) setenv(name.c_str(), value.c_str(), 1);
    }
    ~Environment() {
        for (const auto& [name, value] : saved_) {
            if (value) setenv(name.c_str(), value->c_str(), 1);
            else unsetenv(name.c_str());
        }
    }

private:
    static constexpr const char* kNames[] = {"HF_ENDPOINT", "HF_HUB_CACHE", "HUGGINGFACE_HUB_CACHE", "HF_HOME", "XDG_CACHE_HOME",
                                             "HOME", "HF_HUB_OFFLINE", "HF_TOKEN", "HUGGING_FACE_HUB_TOKEN", "HF_TOKEN_PATH",
                                             "HF_HUB_ETAG_TIMEOUT", "HF_HUB_DOWNLOAD_TIMEOUT"};
    std::map<std::string, std::optional<std::string>> saved_;
};

TEST(HubSettingsTest, ReadsTheEnvironmentAsTheHubClientsDo) {
    struct Case {
        std::map<std::string, std::string> env;
        std::string endpoint, cache;
        bool offline;
        long metadataTimeout, downloadTimeout;
    };
    const std::vector<Case> cases = {
        {{{"HOME", "/home/p"}}, "https://huggingface.co", "/home/p/.cache/huggingface/hub", false, 10, 10},
        {{{"HOME", "/home/p"}, {"XDG_CACHE_HOME", "/x"}}, "https://huggingface.co", "/x/huggingface/hub", false, 10, 10},
        {{{"HF_HOME", "/hf"}, {"XDG_CACHE_HOME", "/x"}}, "https://huggingface.co", "/hf/hub", false, 10, 10},
        {{{"HF_HUB_CACHE", "/c"}, {"HF_HOME", "/hf"}, {"HF_ENDPOINT", "http://127.0.0.1:9/"}}, "http://127.0.0.1:9", "/c",
         false, 10, 10},
        {{{"HF_HOME", "/hf"}, {"HF_HUB_OFFLINE", "1"}}, "https://huggingface.co", "/hf/hub", true, 10, 10},
        {{{"HF_HOME", "/hf"}, {"HF_HUB_OFFLINE", "yes"}}, "https://huggingface.co", "/hf/hub", true, 10, 10},
        {{{"HF_HOME", "/hf"}, {"HF_HUB_OFFLINE", "0"}}, "https://huggingface.co", "/hf/hub", false, 10, 10},
        {{{"HF_HOME", "/hf"}, {"HF_HUB_ETAG_TIMEOUT", "1500000000"}, {"HF_HUB_DOWNLOAD_TIMEOUT", "300"}},
         "https://huggingface.co", "/hf/hub", false, 365L * 24 * 3600, 300},
        {{{"HF_HOME", "/hf"}, {"HF_HUB_ETAG_TIMEOUT", "soon"}, {"HF_HUB_DOWNLOAD_TIMEOUT", "-4"}},
         "https://huggingface.co", "/hf/hub", false, 10, 10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cache);
        Environment env(c.env);
        const HubSettings settings = HubSettings::FromEnvironment();
        EXPECT_EQ(settings.endpoint, c.endpoint);
        EXPECT_EQ(settings.cache, c.cache);
        EXPECT_EQ(settings.offline, c.offline);
        EXPECT_EQ(settings.metadataTimeoutSeconds, c.metadataTimeout);
        EXPECT_EQ(settings.downloadTimeoutSeconds, c.downloadTimeout);
    }
}

TEST(HubSettingsTest, TheTokenComesFromTheVariableElseTheHubsTokenFile) {
    testing_support::TempDir home;
    std::ofstream(home.Path() / "token") << "hf_fromFile\n";
    {
        Environment env({{"HF_HOME", home.Str()}});
        EXPECT_EQ(HubSettings::FromEnvironment().token, "hf_fromFile");
    }
    {
        Environment env({{"HF_HOME", home.Str()}, {"HF_TOKEN", "hf_fromVariable"}});
        EXPECT_EQ(HubSettings::FromEnvironment().token, "hf_fromVariable");
    }
    {
        Environment env({{"HF_HOME", (home.Path() / "elsewhere").string()}});
        EXPECT_EQ(HubSettings::FromEnvironment().token, "");
    }
}

}  // namespace
