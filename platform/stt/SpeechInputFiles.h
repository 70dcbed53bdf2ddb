#pragma once
// From `voice.inputModel` to a whisper.cpp model file on this machine. A path is used as it
// is. A hub repository ("openai/whisper-tiny") is fetched as the safetensors model it is served
// as and converted once into the hub cache beside the snapshot it came from:
//   <cache>/models--{owner}--{name}/companion-house/<commit>/ggml-model-f16.bin
// A repository and file ("owner/name/ggml-tiny.bin") is fetched and used as it is.
// The two halves (which files, then the model file from them) let the game fetch through its
// download panel in between; Prepare does all of it blocking, for tools and tests.
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Result.h"
#include "platform/llm/LocalSettings.h"
#include "platform/models/FileRef.h"
#include "platform/models/ModelHub.h"

namespace platform::stt {

class SpeechInputFiles {
public:
    struct Plan {
        std::vector<platform::models::FileRef> files;
        bool convert = false;  // the files are a safetensors model to convert
        std::string name;      // the model's name, for messages
    };

    // Which files to fetch; a path reference needs no plan (Invalid).
    static engine::Result<Plan> PlanFor(const platform::llm::ModelReference& model);
    // The model file once the plan's files are fetched (their snapshot paths, in plan order),
    // converting on the calling thread when needed and not done before.
    static engine::Result<std::filesystem::path> Finish(const Plan& plan, const std::vector<std::filesystem::path>& fetched);
    static std::filesystem::path ConvertedPath(const std::filesystem::path& snapshotFolder);

    // Everything, blocking: plan, fetch (with progress; returning false cancels), convert.
    static engine::Result<std::filesystem::path> Prepare(platform::models::ModelHub& hub, const platform::llm::ModelReference& model,
                                                         const platform::models::ModelHub::ProgressCallback& progress = {});
};

}  // namespace platform::stt
