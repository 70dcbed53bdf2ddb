#pragma once
// The Firebase services the game speaks to, on one loopback server, answering as the emulators
// do: Identity Toolkit (anonymous sign-up, sign-in with a Google ID token, account deletion),
// Secure Token (refreshing ID tokens), Firestore documents and Storage objects. Documents and
// files are let in only with a live account's ID token. Chosen calls fail on demand: a fault
// names the kind of call, how many calls of that kind pass first and how many then fail, with
// which status and service message. The game's configuration for it comes from Config().
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/support/LoopbackHttpServer.h"

namespace testing_support {

class FakeFirebase {
public:
    enum class Call { SignUp, SignInWithIdp, Refresh, DeleteAccount, ReadDocument, WriteDocument, Upload, Download, DeleteFile };

    struct Fault {
        Fault(Call call, int pass = 0, int count = 1, int status = 503, std::string message = "UNAVAILABLE")
            : call(call), pass(pass), count(count), status(status), message(std::move(message)) {}

        Call call;
        int pass;   // calls of that kind answered normally first
        int count;  // calls that then fail
        int status;
        std::string message;
    };

    explicit FakeFirebase(std::string projectId = "house-1");

    void Fail(const Fault& fault);
    // The "firebase" section of the game's configuration, every service pointed here.
    nlohmann::json Config() const;
    std::string Host() const { return "127.0.0.1:" + std::to_string(server_.port()); }
    std::string Bucket() const { return projectId_ + ".appspot.com"; }

    // A document's Firestore fields ("users/uid"), or none.
    std::optional<nlohmann::json> Document(const std::string& path) const;
    void PutDocument(const std::string& path, nlohmann::json fields);
    // A stored file ("users/uid/data/game.data"), or none.
    std::optional<std::string> File(const std::string& path) const;
    void PutFile(const std::string& path, std::string bytes);
    // The user ids of the accounts there are, in the order they were made.
    std::vector<std::string> Accounts() const;
    // The service forgets the account (deleted or disabled elsewhere): its tokens stop working.
    void EndAccount(const std::string& uid);
    // How many calls of that kind arrived (the failed ones included).
    int Count(Call call) const;

    LoopbackHttpServer& server() { return server_; }

private:
    void Serve(const LoopbackHttpServer::Seen& seen, httplib::Response& res);
    // True when a fault answered the call.
    bool Faulted(Call call, httplib::Response& res);
    // The account whose live ID token the header carries ("Bearer ..." or "Firebase ..."), or "".
    std::string Holder(const std::string& authorization) const;
    nlohmann::json SignedIn(const std::string& uid);
    void ServeDocument(const LoopbackHttpServer::Seen& seen, httplib::Response& res);
    void ServeStorage(const LoopbackHttpServer::Seen& seen, httplib::Response& res);

    std::string projectId_;
    mutable std::mutex mutex_;
    std::vector<Fault> faults_;
    std::map<Call, int> counts_;
    std::vector<std::string> accounts_;
    std::set<std::string> ended_;
    // Live tokens: ID token and refresh token to their account.
    std::map<std::string, std::string> idTokens_;
    std::map<std::string, std::string> refreshTokens_;
    int issued_ = 0;
    std::map<std::string, nlohmann::json> documents_;
    std::map<std::string, std::string> files_;
    LoopbackHttpServer server_;
};

}  // namespace testing_support
