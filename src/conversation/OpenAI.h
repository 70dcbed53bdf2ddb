#pragma once
// The game's one client of the completion and picture services (one component in the game
// scene, reached through `instance`). ChatAsync turns a character's description and recent
// dialogue into one reply line, streamed where the provider can; CreateImage has the picture
// service make a picture from a text.
// Both return routines that the caller starts on its own component: when that component goes,
// the routine stops, its transfer is cancelled and its callback never runs. The component keeps
// only its settings; every routine copies what it needs when it is made.
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Result.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/render/Texture2D.h"
#include "src/conversation/Chat.h"

namespace Scripts::NPC {

class OpenAI : public engine::Cloneable<OpenAI> {
public:
    static inline engine::Ref<OpenAI> instance;

    // Access key, sent in the "api-key" header (or as the Bearer token of the "openai"
    // provider). Never logged.
    std::string apiKey;
    // The hosted resource's name: the first label of the service host.
    std::string organizationID;
    // The completion deployment, placed in the request path; the cloud configuration sets it.
    std::string deploy = "babbage";
    // The service domain that follows the resource name in the host.
    std::string domain = "openai.azure.com";
    // When set, a whole base address ("http://127.0.0.1:8080/") that replaces
    // "https://{organizationID}.{domain}/".
    std::string endpoint;
    // The picture service's base address, ending with "/"; pictures are off without it.
    std::string imageEndpoint;
    // "azure" (the hosted service), "openai" (any OpenAI-compatible completion server) or
    // "local" (the game's own language model, also used when no service is set up at all).
    std::string provider = "azure";
    // The model named in "openai" requests; `deploy` when empty.
    std::string model;
    // Seconds a completion request may take (0: no limit); a stream that runs longer keeps what
    // arrived.
    int timeoutSeconds = 120;
    // Bytes the prompt of a hosted request may take: older entries are left out to fit.
    int promptBytes = 6000;
    // Whether the characters keep a memory of the lines that fall out of their prompts
    // (conversation.memory).
    bool memory = true;

    void Awake() override;
    void OnDestroy() override;

    using ReplyCallback = std::function<void(std::string)>;
    // The reply as far as it has come (white space off both ends), each time it grows.
    using PartialCallback = std::function<void(const std::string& shown)>;
    // A reply or picture that will not come: one short line for the player saying what is wrong
    // and what to set (the log has the detail).
    using FailureCallback = std::function<void(std::string line)>;
    using ImageCallback = std::function<void(std::shared_ptr<engine::Texture2D>)>;
    // How many of the oldest messages the request leaves out to fit (the hosted prompt's size,
    // the local model's context); only called when some are.
    using LeftOutCallback = std::function<void(size_t count)>;
    // The new memory text, or why the fold gave none.
    using FoldCallback = std::function<void(engine::Result<std::string> memory)>;

    // One completion request for the description and the messages (copied now); `callback` gets
    // the whole reply line on the main thread, at most once, when the request succeeded or a
    // stream broke off after some text. Streamed replies show their growth through `onPartial`
    // first. Otherwise `onFailure` runs, at most once; neither runs once the routine is stopped.
    // `onLeftOut` hears how many of the oldest messages did not fit: at once for a hosted request,
    // once the local model is ready for a local one.
    engine::Routine ChatAsync(std::string systemDescription, std::vector<Chat> messages, ReplyCallback callback,
                              PartialCallback onPartial = {}, FailureCallback onFailure = {},
                              LeftOutCallback onLeftOut = {});
    // One extra completion request that folds `lines` (said to the character `name`, oldest first)
    // into the memory so far; `onDone` gets the new memory (MemoryFold::Clean'ed) or the failure,
    // at most once, never once the routine is stopped. A reply that broke off is a failure: half
    // a summary would lose the rest.
    engine::Routine FoldAsync(std::string name, std::string memorySoFar, std::vector<Chat> lines, FoldCallback onDone);
    // Bytes of queued lines one fold may carry with the current provider (the local model's
    // context bounds it).
    size_t FoldBatchBytes() const;
    void SetDeploy(std::string model);
    // One picture made from `content`: the request that starts the operation, status polls at the
    // interval the service asks for (game time), then the download. `callback` gets the picture
    // (readable by the CPU) at most once, only when it arrived; `onFailure` runs when the
    // routine gives up instead (not when it is stopped).
    engine::Routine CreateImage(std::string content, ImageCallback callback, FailureCallback onFailure = {});
    // Whether a picture can be asked for at all (a picture service is set).
    bool CanDraw() const { return !imageEndpoint.empty(); }

    // Whether replies come from the game's own language model (platform::llm::LocalModel).
    bool UsesLocalModel() const;
    // Replies of the local model still being prepared or generated, process-wide (a --fast run
    // waits for them before each frame, as it waits for the network).
    static int LocalRepliesInFlight();

    // The address a completion request goes to with the current settings.
    std::string CompletionAddress() const;
    // How many polls a picture gets before the routine gives up.
    static constexpr int kMaxPolls = 600;
    // Bytes of a completion answer taken at most: a server that ignores max_tokens cannot fill
    // the memory.
    static constexpr size_t kMaxAnswerBytes = 1 << 20;
    // Pictures are asked for at 1024x1024; one declaring more than this on either side is refused
    // before it is decoded.
    static constexpr int kMaxPictureSide = 4096;
    // A picture larger than the size asked for is scaled down to it before it is handed on, so
    // the chat stores (and the viewer shows) what was asked to be drawn, never more.
    static constexpr int kPictureSide = 1024;
};

}  // namespace Scripts::NPC
