#pragma once
// The completion client against a loopback server: the scene's OpenAI component pointed at the
// server, a character that starts the routines (and can be destroyed), and frame helpers that
// let game time pass only when the test says so.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Lifecycle.h"
#include "engine/net/WebRequest.h"
#include "src/conversation/OpenAI.h"
#include "src/conversation/ReplyStream.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/StepUntil.h"

namespace conversation_test {

class Character : public engine::Cloneable<Character> {};

class OpenAITest : public testing_support::EngineTest {
protected:
    static constexpr const char* kKey = "test-key-0123456789";

    // The client with the given settings (the key and the server's address unless changed).
    Scripts::NPC::OpenAI* MakeClient(const std::string& endpoint, const std::string& provider = "azure",
                                     const std::string& imageEndpoint = "") {
        engine::BuildScope scope;
        auto* client = engine::GameObject::Create("OpenAI")->AddComponent<Scripts::NPC::OpenAI>();
        client->apiKey = kKey;
        client->organizationID = "nova-house";
        client->endpoint = endpoint;
        client->imageEndpoint = imageEndpoint;
        client->provider = provider;
        character = engine::GameObject::Create("Mia")->AddComponent<Character>();
        return client;
    }

    // Replies delivered to the callback of ChatAsync, in order.
    std::vector<std::string> replies;
    Scripts::NPC::OpenAI::ReplyCallback Collect() {
        return [this](std::string reply) { replies.push_back(std::move(reply)); };
    }

    // Frames with no game time until every request is answered.
    bool Settle() {
        return testing_support::StepUntil(app(), [] { return engine::WebRequest::ActiveCount() == 0; });
    }
    // One frame of `seconds` game time, then the answers it asked for.
    bool Advance(float seconds) {
        Step(1, seconds);
        return Settle();
    }

    Character* character = nullptr;
};

}  // namespace conversation_test
