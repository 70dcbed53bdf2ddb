#include "src/cloud/FirestoreManager.h"

#include <cmath>
#include <limits>
#include <utility>

#include "engine/core/Application.h"
#include "engine/core/Culture.h"
#include "engine/core/Log.h"
#include "platform/cloud/DocumentStore.h"
#include "platform/cloud/FirestoreValue.h"
#include "platform/cloud/IdTokenSource.h"
#include "src/ui/PanelQuest.h"

namespace varnel::Cloud {

namespace {

constexpr const char* kUsers = "users";
constexpr const char* kPublic = "public";
constexpr const char* kGame = "Game";

using platform::cloud::DocumentFields;
using platform::cloud::FieldValue;

// The field's text form; none when it is missing or null.
std::optional<std::string> TextOf(const DocumentFields& fields, const char* name) {
    const auto it = fields.find(name);
    if (it == fields.end() || std::holds_alternative<std::monostate>(it->second)) return std::nullopt;
    return platform::cloud::FirestoreValue::Text(it->second);
}

// A version as a decimal number. A number in the document is taken as it is (its text form would
// be written in this device's format and read back the same); a text is read in this device's
// number format, so "1.5" is no number where the separator is a comma.
std::optional<float> VersionOf(const DocumentFields& fields, const char* name) {
    const auto it = fields.find(name);
    if (it == fields.end()) return std::nullopt;
    if (const auto* i = std::get_if<std::int64_t>(&it->second)) return static_cast<float>(*i);
    if (const auto* d = std::get_if<double>(&it->second)) return static_cast<float>(*d);
    if (const auto* text = std::get_if<std::string>(&it->second)) return engine::Culture::Current().ParseFloat(*text);
    // Null and any other kind of value count as no version.
    return std::nullopt;
}

void Quit() {
    if (engine::Application* application = engine::Application::Current()) application->Quit();
}

// The integers are widened to 64 bits, the form FromFields looks for when it reads them back.
platform::cloud::DocumentFields ToFields(const Data::UserData& data) {
    return {{"uid", data.uid}, {"coin", std::int64_t{data.coin}}, {"slot", std::int64_t{data.slot}}};
}

// By field name; a missing field keeps the fresh record's value. A count may come back as a
// whole number written as a double (another client, the console) and reads as its value; any
// other value (a fraction, a text, a negative count, out of the 32-bit range) makes the record
// unreadable, since a guess written back would replace the real balance.
engine::Result<Data::UserData> FromFields(const platform::cloud::DocumentFields& fields) {
    Data::UserData data;
    auto text = fields.find("uid");
    if (text != fields.end())
        if (auto* s = std::get_if<std::string>(&text->second)) data.uid = *s;
    auto int32 = [&](const char* name, std::int32_t& out) -> bool {
        auto it = fields.find(name);
        if (it == fields.end()) return true;
        // No count of coins or slots is negative.
        constexpr std::int32_t kMin = 0;
        constexpr auto kMax = std::numeric_limits<std::int32_t>::max();
        if (auto* i = std::get_if<std::int64_t>(&it->second); i && *i >= kMin && *i <= kMax) {
            out = static_cast<std::int32_t>(*i);
            return true;
        }
        if (auto* d = std::get_if<double>(&it->second); d && std::isfinite(*d) && std::trunc(*d) == *d && *d >= kMin && *d <= kMax) {
            out = static_cast<std::int32_t>(*d);
            return true;
        }
        return false;
    };
    for (auto [name, out] : {std::pair{"coin", &data.coin}, std::pair{"slot", &data.slot}})
        if (!int32(name, *out))
            return engine::Fail(engine::ErrorKind::Invalid, std::string("the field ") + name + " is not a count (a whole number from 0 to 2147483647)");
    return data;
}

}  // namespace

void FirestoreManager::Awake() { instance = this; }

void FirestoreManager::OnDestroy() {
    // Only the current instance clears the pointer, so a replaced manager does not unset its
    // successor.
    if (instance.get() == this) instance = nullptr;
}

void FirestoreManager::ConnectCloudStore() {
    if (!firestore) firestore = platform::cloud::DocumentStore::Current();
    // The returned task is not waited for, so the user id is set without waiting for the settings
    // to arrive.
    ReadVersion();
    SetupUser();
}

engine::Task<engine::Unit> FirestoreManager::ReadVersion() {
    engine::TaskSource<engine::Unit> done;
    if (!firestore) {
        engine::LogWarning("Cloud record: no document store in this run; the version gate is not applied");
        done.SetResult(engine::Unit{});
        return done.GetTask();
    }
    engine::Ref<FirestoreManager> self(this);
    firestore->Get(kPublic, kGame).Then([self, done](const engine::Result<std::optional<DocumentFields>>& result) mutable {
        if (!result.ok()) {
            engine::LogWarning("Cloud record: the public settings could not be read: " + result.error().text);
            done.SetResult(engine::Unit{});
            return;
        }
        if (!self) {
            done.SetResult(engine::Unit{});
            return;
        }
        // A missing document reads as one with no fields: the first step finds no version.
        self->ApplyVersion(result->value_or(DocumentFields{}), done);
    });
    return done.GetTask();
}

void FirestoreManager::ApplyVersion(const DocumentFields& fields, engine::TaskSource<engine::Unit> done) {
    const std::optional<float> minVersion = VersionOf(fields, "minversion");
    if (!minVersion) {
        done.SetResult(engine::Unit{});
        return;
    }
    const std::optional<std::string> model = TextOf(fields, "model");
    if (!model) {
        done.SetResult(engine::Unit{});
        return;
    }
    if (deploy) deploy(ai, *model);
    const std::optional<std::string> cost = TextOf(fields, "dallcost");
    const std::optional<std::int32_t> price = cost ? engine::Culture::Current().ParseInt32(*cost) : std::nullopt;
    if (!price) {
        done.SetResult(engine::Unit{});
        return;
    }
    dallECost = *price;
    // This build's version is written by its developers, with a dot, whatever the device's format.
    const std::optional<float> ownVersion = engine::Culture::Invariant().ParseFloat(appVersion);
    if (!ownVersion) {
        done.SetResult(engine::Unit{});
        return;
    }
    if (*ownVersion < *minVersion) {
        engine::Log("Cloud record: this build (" + appVersion + ") is older than the lowest version allowed; update notice shown");
        if (Scripts::UI::PanelQuest* quest = Scripts::UI::PanelQuest::instance.get()) {
            quest->SetNewQuest(kUpdateNotice, false, "OK").AddListener(Quit);
        } else {
            // Without the panel nobody could be told; an out-of-date build still must not play on.
            engine::LogError("Cloud record: no question panel in the scene for the update notice; the game quits");
            Quit();
        }
    }
    done.SetResult(engine::Unit{});
}

void FirestoreManager::SetupUser() {
    if (!account) account = platform::cloud::IdTokenSource::Current();
    // Without an account source the id becomes empty, which Ready takes as nobody signed in. The
    // id is a copy taken here, so a change of user needs another call.
    userRef = account ? account->UserId() : std::string();
}

// The argument is the word for the operation in the warning, such as "write" or "read".
bool FirestoreManager::Ready(const char* what) const {
    if (!firestore) {
        engine::LogWarning(std::string("Cloud record: no document store in this run; the ") + what + " is not done");
        return false;
    }
    if (userRef.empty()) {
        engine::LogWarning(std::string("Cloud record: nobody is signed in; the ") + what + " is not done");
        return false;
    }
    return true;
}

void FirestoreManager::SetUserData(const Data::UserData& userData, std::function<void(bool)> callback) {
    if (!Ready("write")) {
        if (callback) callback(false);
        return;
    }
    engine::Ref<FirestoreManager> self(this);
    firestore->Set(kUsers, userRef, ToFields(userData)).Then([self, callback = std::move(callback)](const auto& result) {
        if (!result.ok()) engine::LogWarning("Cloud record: " + result.error().text);
        if (self && callback) callback(result.ok());
    });
}

void FirestoreManager::GetUserData(std::function<void(std::optional<Data::UserData>)> callback) {
    if (!Ready("read")) return;
    engine::Ref<FirestoreManager> self(this);
    firestore->Get(kUsers, userRef).Then([self, callback = std::move(callback)](const auto& result) {
        if (!result.ok()) {
            engine::LogWarning("Cloud record: " + result.error().text);
            return;
        }
        if (!self || !callback) return;
        const auto& document = *result;
        if (!document) {
            callback(std::nullopt);
            return;
        }
        engine::Result<Data::UserData> record = FromFields(*document);
        if (!record) {
            // Read like a failed read: no callback, so nothing acts on the record or writes over it.
            engine::LogWarning("Cloud record: the record cannot be read (" + record.error().text +
                               "); coins are not used until it is mended");
            return;
        }
        callback(std::move(*record));
    });
}

void FirestoreManager::DeleteUserData(std::function<void(bool)> callback) {
    if (!Ready("deletion")) {
        if (callback) callback(false);
        return;
    }
    engine::Ref<FirestoreManager> self(this);
    firestore->Delete(kUsers, userRef).Then([self, callback = std::move(callback)](const auto& result) {
        if (!result.ok()) engine::LogWarning("Cloud record: " + result.error().text);
        if (self && callback) callback(result.ok());
    });
}

}  // namespace varnel::Cloud
