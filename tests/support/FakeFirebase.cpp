/*
 * Plays the account, token, document and storage services of Firebase from memory behind one
 * loopback server. Serve picks the service by path, and each call is counted and may be answered
 * with a planned fault before its own logic runs. Signing in hands out tokens that map to a uid;
 * document and storage requests turn the token back into that uid and let the holder reach only
 * what belongs to it, plus the public settings. Tests use the public methods to seed, inspect and
 * break the same state that requests change, so both sides lock one mutex.
 */
#include "tests/support/FakeFirebase.h"

#include <algorithm>

namespace testing_support {
namespace {

// The real host name is the first part of the path, because the services share one local host and
// are told apart by path alone.
constexpr const char* kAuth = "/identitytoolkit.googleapis.com/v1/accounts:";
constexpr const char* kToken = "/securetoken.googleapis.com/v1/token";

void Answer(httplib::Response& res, int status, const nlohmann::json& body) {
    res.status = status;
    res.set_content(body.dump(), "application/json");
}

void ServiceError(httplib::Response& res, int status, const std::string& message) {
    Answer(res, status, {{"error", {{"code", status}, {"message", message}}}});
}

// The value of a form or query field (name=value&...), decoded.
std::string Field(const std::string& text, const std::string& name) {
    // A missing field and an empty one both come back as empty text, and callers treat the two
    // alike.
    httplib::Params params;
    httplib::detail::parse_query_text(text, params);
    auto it = params.find(name);
    return it == params.end() ? std::string() : it->second;
}

std::string Query(const std::string& target) {
    const size_t mark = target.find('?');
    return mark == std::string::npos ? std::string() : target.substr(mark + 1);
}

}  // namespace

FakeFirebase::FakeFirebase(std::string projectId)
    : projectId_(std::move(projectId)),
      server_([this](const LoopbackHttpServer::Seen& seen, httplib::Response& res) { Serve(seen, res); }) {}

// The three emulator hosts are the same server, so a client set up with this reaches the fake for
// accounts, documents and files.
nlohmann::json FakeFirebase::Config() const {
    return {{"projectId", projectId_},
            {"apiKey", "test-key"},
            {"authEmulatorHost", Host()},
            {"firestoreEmulatorHost", Host()},
            {"storageBucket", Bucket()},
            {"storageEmulatorHost", Host()}};
}

void FakeFirebase::Fail(const Fault& fault) {
    std::lock_guard lock(mutex_);
    Fault kept = fault;
    // A fault's pass counts from the moment it is planned, while call numbers count from the
    // start. After 2 refreshes, pass 1 becomes 3: the third refresh goes through and the fourth is
    // the first to fail.
    kept.pass += counts_[fault.call];
    faults_.push_back(kept);
}

std::optional<nlohmann::json> FakeFirebase::Document(const std::string& path) const {
    std::lock_guard lock(mutex_);
    auto it = documents_.find(path);
    if (it == documents_.end()) return std::nullopt;
    return it->second;
}

void FakeFirebase::PutDocument(const std::string& path, nlohmann::json fields) {
    std::lock_guard lock(mutex_);
    documents_[path] = std::move(fields);
}

std::optional<std::string> FakeFirebase::File(const std::string& path) const {
    std::lock_guard lock(mutex_);
    auto it = files_.find(path);
    if (it == files_.end()) return std::nullopt;
    return it->second;
}

void FakeFirebase::PutFile(const std::string& path, std::string bytes) {
    std::lock_guard lock(mutex_);
    files_[path] = std::move(bytes);
}

std::vector<std::string> FakeFirebase::Accounts() const {
    std::lock_guard lock(mutex_);
    std::vector<std::string> live;
    // Ended accounts stay in accounts_ and are filtered out here; the rest keep their order of
    // creation.
    for (const auto& uid : accounts_)
        if (!ended_.count(uid)) live.push_back(uid);
    return live;
}

void FakeFirebase::EndAccount(const std::string& uid) {
    std::lock_guard lock(mutex_);
    // Only marks the account. Its tokens stay in their maps, and Holder and the refresh call turn
    // them down by looking here.
    ended_.insert(uid);
}

int FakeFirebase::Count(Call call) const {
    std::lock_guard lock(mutex_);
    auto it = counts_.find(call);
    return it == counts_.end() ? 0 : it->second;
}

// Counts the call and, if a planned fault covers it, writes the error and returns true, so the
// caller must return at once. Numbers start at 0: pass 3 with count 2 fails numbers 3 and 4. Where
// faults overlap, the one planned first answers. The caller holds mutex_.
bool FakeFirebase::Faulted(Call call, httplib::Response& res) {
    const int number = counts_[call]++;
    for (const Fault& fault : faults_) {
        if (fault.call != call || number < fault.pass || number >= fault.pass + fault.count) continue;
        ServiceError(res, fault.status, fault.message);
        return true;
    }
    return false;
}

// Finds the uid behind an "Authorization" value by looking up what follows the first space. Empty
// means no space, an unknown token or an ended account, and callers treat these alike as not
// signed in.
std::string FakeFirebase::Holder(const std::string& authorization) const {
    const size_t space = authorization.find(' ');
    if (space == std::string::npos) return {};
    auto it = idTokens_.find(authorization.substr(space + 1));
    if (it == idTokens_.end() || ended_.count(it->second)) return {};
    return it->second;
}

// Issues a new pair of tokens and records whose they are. The running number keeps pairs distinct:
// with the counter at 3, uid-anon-1 gets "id-uid-anon-1-3" and "refresh-uid-anon-1-3". Earlier
// tokens are not withdrawn.
nlohmann::json FakeFirebase::SignedIn(const std::string& uid) {
    const std::string n = std::to_string(++issued_);
    const std::string idToken = "id-" + uid + "-" + n;
    const std::string refreshToken = "refresh-" + uid + "-" + n;
    idTokens_[idToken] = uid;
    refreshTokens_[refreshToken] = uid;
    return {{"localId", uid}, {"idToken", idToken}, {"refreshToken", refreshToken}, {"expiresIn", "3600"}};
}

void FakeFirebase::Serve(const LoopbackHttpServer::Seen& seen, httplib::Response& res) {
    // Held for the whole request. Faulted, Holder, SignedIn and the two Serve helpers take no lock
    // themselves and rely on this one.
    std::lock_guard lock(mutex_);
    const std::string& path = seen.path;
    if (path == std::string(kAuth) + "signUp") {
        if (Faulted(Call::SignUp, res)) return;
        // Ended accounts still count towards the size, so a uid is not given out twice. Google
        // accounts count as well: after one of those, the first anonymous user is uid-anon-2.
        const std::string uid = "uid-anon-" + std::to_string(accounts_.size() + 1);
        accounts_.push_back(uid);
        Answer(res, 200, SignedIn(uid));
        return;
    }
    if (path == std::string(kAuth) + "signInWithIdp") {
        if (Faulted(Call::SignInWithIdp, res)) return;
        // With exceptions turned off, malformed JSON gives a value that is not an object, which
        // ends in the 400 below instead of a throw.
        const auto body = nlohmann::json::parse(seen.body, nullptr, false);
        const std::string token = body.is_object() && body.contains("postBody") && body["postBody"].is_string()
                                      ? Field(body["postBody"].get<std::string>(), "id_token")
                                      : std::string();
        if (token.empty()) {
            ServiceError(res, 400, "INVALID_IDP_RESPONSE");
            return;
        }
        // One account per Google ID token, as one Google account is one Firebase user.
        const std::string uid = "uid-google-" + token;
        // Signing in again with the same Google token finds the account already listed, so it gets
        // new tokens but no second entry.
        if (std::find(accounts_.begin(), accounts_.end(), uid) == accounts_.end()) accounts_.push_back(uid);
        nlohmann::json answer = SignedIn(uid);
        answer["providerId"] = "google.com";
        Answer(res, 200, answer);
        return;
    }
    if (path == std::string(kAuth) + "delete") {
        if (Faulted(Call::DeleteAccount, res)) return;
        const auto body = nlohmann::json::parse(seen.body, nullptr, false);
        // The body carries the bare token, while Holder expects a scheme and a space in front, so
        // "Bearer " is added.
        const std::string uid = body.is_object() && body.contains("idToken") && body["idToken"].is_string()
                                    ? Holder("Bearer " + body["idToken"].get<std::string>())
                                    : std::string();
        if (uid.empty()) {
            ServiceError(res, 400, "INVALID_ID_TOKEN");
            return;
        }
        // Deleting the account leaves its documents and files in place; a client that wants them
        // gone has to delete them with its own calls, and before this one, since its token stops
        // working here.
        ended_.insert(uid);
        Answer(res, 200, {{"kind", "identitytoolkit#DeleteAccountResponse"}});
        return;
    }
    if (path == kToken) {
        if (Faulted(Call::Refresh, res)) return;
        auto it = refreshTokens_.find(Field(seen.body, "refresh_token"));
        // A token that was never issued and one whose account has ended are both refused with 400,
        // but with different messages, so a client can tell them apart.
        if (it == refreshTokens_.end() || ended_.count(it->second)) {
            ServiceError(res, 400, it == refreshTokens_.end() ? "INVALID_REFRESH_TOKEN" : "USER_NOT_FOUND");
            return;
        }
        const nlohmann::json fresh = SignedIn(it->second);
        Answer(res, 200, {{"id_token", fresh["idToken"]}, {"refresh_token", fresh["refreshToken"]}, {"expires_in", "3600"},
                          {"user_id", it->second}});
        return;
    }
    if (path.rfind("/v1/projects/", 0) == 0) {
        ServeDocument(seen, res);
        return;
    }
    if (path.rfind("/v0/b/", 0) == 0) {
        ServeStorage(seen, res);
        return;
    }
    ServiceError(res, 404, "NOT_FOUND");
}

void FakeFirebase::ServeDocument(const LoopbackHttpServer::Seen& seen, httplib::Response& res) {
    const std::string root = "/v1/projects/" + projectId_ + "/databases/(default)/documents/";
    // Everything but GET counts as a write, DELETE included, so a fault planned for WriteDocument
    // also hits deletions.
    const Call call = seen.method == "GET" ? Call::ReadDocument : Call::WriteDocument;
    // Comes before the path and permission checks, so refused requests are counted too.
    if (Faulted(call, res)) return;
    if (seen.path.rfind(root, 0) != 0) {
        ServiceError(res, 404, "NOT_FOUND");
        return;
    }
    const std::string name = seen.path.substr(root.size());
    const std::string uid = Holder(seen.Header("Authorization"));
    // Only the public settings and the holder's own record are let in.
    if (uid.empty() || (name != "public/Game" && name != "users/" + uid)) {
        // 401 means no live account stands behind the token; 403 means there is one, but the
        // document is not its own.
        ServiceError(res, uid.empty() ? 401 : 403, uid.empty() ? "UNAUTHENTICATED" : "PERMISSION_DENIED");
        return;
    }
    const nlohmann::json fullName = "projects/" + projectId_ + "/databases/(default)/documents/" + name;
    if (seen.method == "GET") {
        auto it = documents_.find(name);
        if (it == documents_.end()) {
            ServiceError(res, 404, "NOT_FOUND");
            return;
        }
        Answer(res, 200, {{"name", fullName}, {"fields", it->second}});
    } else if (seen.method == "PATCH" && name != "public/Game") {
        const auto body = nlohmann::json::parse(seen.body, nullptr, false);
        if (!body.is_object() || !body.contains("fields")) {
            ServiceError(res, 400, "INVALID_ARGUMENT");
            return;
        }
        // Replaces the whole record without merging: a field left out of the request is gone
        // afterwards.
        documents_[name] = body["fields"];
        Answer(res, 200, {{"name", fullName}, {"fields", body["fields"]}});
    } else if (seen.method == "DELETE" && name != "public/Game") {
        // Erasing a record that does not exist still answers 200, so deleting twice succeeds.
        documents_.erase(name);
        Answer(res, 200, nlohmann::json::object());
    } else {
        // Writes to public/Game end here even for a signed-in user; tests fill it through
        // PutDocument.
        ServiceError(res, 403, "PERMISSION_DENIED");
    }
}

void FakeFirebase::ServeStorage(const LoopbackHttpServer::Seen& seen, httplib::Response& res) {
    const std::string objects = "/v0/b/" + Bucket() + "/o";
    const Call call = seen.method == "POST" ? Call::Upload : seen.method == "GET" ? Call::Download : Call::DeleteFile;
    if (Faulted(call, res)) return;
    const std::string uid = Holder(seen.Header("Authorization"));
    // The path comes decoded: the object's name after ".../o/", or the upload's name field.
    const std::string name = seen.method == "POST" ? Field(Query(seen.target), "name")
                             : seen.path.rfind(objects + "/", 0) == 0 ? seen.path.substr(objects.size() + 1)
                                                                     : std::string();
    // The slash after the uid matters: without it, uid-anon-1 would also match the folder of
    // uid-anon-10. A name that could not be found is empty and fails here as well.
    if (uid.empty() || name.rfind("users/" + uid + "/", 0) != 0) {
        ServiceError(res, uid.empty() ? 401 : 403, "PERMISSION_DENIED");
        return;
    }
    if (seen.method == "POST") {
        // An upload to an existing name replaces the earlier bytes.
        files_[name] = seen.body;
        Answer(res, 200, {{"name", name}, {"bucket", Bucket()}, {"size", std::to_string(seen.body.size())}});
        return;
    }
    auto it = files_.find(name);
    if (it == files_.end()) {
        // Unlike deleting a document, deleting a missing file is an error, as is downloading one.
        ServiceError(res, 404, "Not Found");
        return;
    }
    if (seen.method == "GET") {
        res.status = 200;
        res.set_content(it->second, "application/octet-stream");
        return;
    }
    files_.erase(it);
    res.status = 204;
}

}  // namespace testing_support
