#pragma once
// From `local.model` to a GGUF file on this machine. A path is used as it is. For a hub
// repository: a GGUF file in it (the one named, or the best of those it has), else one in the
// repository of the same name with "-GGUF", else its safetensors weights, converted once into
// the hub cache beside the snapshot they came from:
//   <cache>/models--{owner}--{name}/companion-house/<commit>/model-q8_0.gguf
// The two halves (which files, then the GGUF from them) let the game fetch through its download
// panel in between; Prepare does all of it blocking, for tools and tests.
#include <filesystem>
#include <functional>
#include <stop_token>
#include <string>
#include <vector>

#include "engine/core/Result.h"
#include "platform/llm/LocalSettings.h"
#include "platform/models/FileRef.h"
#include "platform/models/ModelHub.h"

namespace platform::llm {

class LocalModelFiles {
public:
    struct Plan {
        std::vector<platform::models::FileRef> files;
        bool convert = false;  // the files are a safetensors model to convert
        std::string name;      // the model's name, for messages and the converted file
    };

    // Which files to fetch. Asks the hub for the repositories' file lists (the cached ones when
    // offline); a path reference needs no plan.
    static engine::Result<Plan> PlanFor(platform::models::ModelHub& hub, const ModelReference& model);
    // The GGUF file once the plan's files are fetched (their snapshot paths, in plan order),
    // converting on the calling thread when needed and not done before. `stop` and `progress`
    // are the conversion's (ConvertOptions).
    static engine::Result<std::filesystem::path> Finish(const Plan& plan, const std::vector<std::filesystem::path>& fetched,
                                                        std::stop_token stop = {},
                                                        std::function<void(std::size_t done, std::size_t total)> progress = {});
    // Whether Finish has a conversion to do for these fetched files.
    static bool NeedsConversion(const Plan& plan, const std::vector<std::filesystem::path>& fetched);
    // The converted file for a snapshot folder of safetensors files.
    static std::filesystem::path ConvertedPath(const std::filesystem::path& snapshotFolder);

    // Everything, blocking: plan, fetch (with progress; returning false cancels), convert.
    static engine::Result<std::filesystem::path> Prepare(platform::models::ModelHub& hub, const ModelReference& model,
                                                         const platform::models::ModelHub::ProgressCallback& progress = {});
};

}  // namespace platform::llm
