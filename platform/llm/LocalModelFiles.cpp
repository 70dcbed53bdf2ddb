/*
 * Turns a model reference into the path of one GGUF file, trying its sources in a fixed order and
 * stopping at the first that yields something. PlanFor asks the hub for file lists and says what
 * to fetch; the caller fetches those files in plan order and passes their paths to Finish, which
 * returns the single GGUF or converts the safetensors files in their shared folder. A regular file
 * at ConvertedPath is what marks a conversion as done, for both NeedsConversion and Finish.
 * Prepare runs the same steps in one call and skips them for a local path.
 */
#include "platform/llm/LocalModelFiles.h"

#include <algorithm>
#include <cctype>

#include "engine/core/Log.h"
#include "platform/llm/GgufConverter.h"

namespace platform::llm {

namespace {

using engine::ErrorKind;
using engine::Fail;
using platform::models::FileRef;

std::string Lower(std::string text) {
    // The lambda takes unsigned char because std::tolower is undefined for negative values, which
    // a plain char holding a non-ASCII byte can be.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

bool EndsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// The GGUF build to take from a repository that has several: 8-bit first (near the original on
// a small model), then the usual 4-bit ones, then whatever there is. Split files are left out.
std::string BestGguf(const std::vector<std::string>& files) {
    std::vector<std::string> ggufs;
    for (const auto& f : files) {
        const std::string l = Lower(f);
        // A split file such as "model-00001-of-00003.gguf" contains "-of-0" and is passed over, as
        // is a name with "mmproj". The tests use the lowered name, but the original spelling is
        // kept because it goes into the plan's FileRef.
        if (EndsWith(l, ".gguf") && l.find("-of-0") == std::string::npos && l.find("mmproj") == std::string::npos) ggufs.push_back(f);
    }
    // The kinds are the outer loop so that preference beats list order: for "a-Q4_K_M.gguf"
    // followed by "a-Q8_0.gguf" the second is returned. Within one kind the first in the list
    // wins.
    for (const char* kind : {"q8_0", "q4_k_m", "q5_k_m", "q4_0", "f16"}) {
        for (const auto& f : ggufs) {
            if (Lower(f).find(kind) != std::string::npos) return f;
        }
    }
    return ggufs.empty() ? std::string() : ggufs.front();
}

}  // namespace

engine::Result<LocalModelFiles::Plan> LocalModelFiles::PlanFor(platform::models::ModelHub& hub, const ModelReference& model) {
    Plan plan;
    if (model.path) return Fail(ErrorKind::Invalid, "a model file needs no download");
    plan.name = model.repo;
    // A file named in the reference is taken as it is, without listing the repository, so a wrong
    // name shows only when it is fetched.
    if (!model.file.empty()) {
        plan.files.push_back(FileRef{model.repo, model.file});
        return plan;
    }
    auto files = hub.ListFiles(model.repo);
    if (!files) return files.error();
    if (auto gguf = BestGguf(*files); !gguf.empty()) {
        plan.files.push_back(FileRef{model.repo, gguf});
        return plan;
    }
    // A failed listing here is not an error, since many repositories have no such sibling; control
    // falls through to the conversion.
    if (auto sibling = hub.ListFiles(model.repo + "-GGUF")) {
        if (auto gguf = BestGguf(*sibling); !gguf.empty()) {
            plan.files.push_back(FileRef{model.repo + "-GGUF", gguf});
            return plan;
        }
    }
    const auto sources = GgufConverter::SourceFiles(*files);
    const bool hasWeights = std::any_of(sources.begin(), sources.end(), [](const std::string& f) { return EndsWith(f, ".safetensors"); });
    // The configuration and tokenizer files are checked before anything is fetched, so a
    // repository that cannot be converted fails here and not after a long download of weights.
    for (const auto& needed : {"config.json", "tokenizer.json", "tokenizer_config.json"}) {
        if (std::find(files->begin(), files->end(), needed) == files->end()) {
            return Fail(ErrorKind::NotFound, model.repo + " has neither a GGUF file nor " + needed + " to convert from");
        }
    }
    if (!hasWeights) return Fail(ErrorKind::NotFound, model.repo + " has neither a GGUF file nor safetensors weights");
    for (const auto& f : sources) plan.files.push_back(FileRef{model.repo, f});
    plan.convert = true;
    return plan;
}

std::filesystem::path LocalModelFiles::ConvertedPath(const std::filesystem::path& snapshotFolder) {
    // <repo folder>/snapshots/<commit> -> <repo folder>/companion-house/<commit>/model-q8_0.gguf
    return snapshotFolder.parent_path().parent_path() / "companion-house" / snapshotFolder.filename() / "model-q8_0.gguf";
}

bool LocalModelFiles::NeedsConversion(const Plan& plan, const std::vector<std::filesystem::path>& fetched) {
    std::error_code ec;
    // The error_code overload does not throw; a file that cannot be examined counts as absent, so
    // the answer is then that a conversion is needed. Finish makes the same test on the same path,
    // which keeps the two in agreement.
    return plan.convert && !fetched.empty() && !std::filesystem::is_regular_file(ConvertedPath(fetched.front().parent_path()), ec);
}

engine::Result<std::filesystem::path> LocalModelFiles::Finish(const Plan& plan, const std::vector<std::filesystem::path>& fetched,
                                                              std::stop_token stop,
                                                              std::function<void(std::size_t done, std::size_t total)> progress) {
    // A partial fetch must stop here: the conversion is given only the folder, not the list of
    // files. The test for empty also protects the calls to front() below.
    if (fetched.empty() || fetched.size() != plan.files.size()) return Fail(ErrorKind::Invalid, "the model's files were not all fetched");
    if (!plan.convert) return fetched.front();
    // Every file of the plan sits in the same snapshot folder; the config is the first.
    const std::filesystem::path folder = fetched.front().parent_path();
    const std::filesystem::path converted = ConvertedPath(folder);
    std::error_code ec;
    if (std::filesystem::is_regular_file(converted, ec)) return converted;
    engine::Log("converting " + plan.name + " to GGUF (once) into " + converted.string());
    ConvertOptions options;
    options.name = plan.name;
    options.stop = std::move(stop);
    options.progress = std::move(progress);
    if (auto done = GgufConverter::Convert(folder, converted, options); !done) return done.error();
    return converted;
}

engine::Result<std::filesystem::path> LocalModelFiles::Prepare(platform::models::ModelHub& hub, const ModelReference& model,
                                                               const platform::models::ModelHub::ProgressCallback& progress) {
    if (model.path) return *model.path;
    auto plan = PlanFor(hub, model);
    if (!plan) return plan.error();
    std::vector<std::filesystem::path> fetched;
    // The paths are collected in plan order, as Finish expects, and the first failed fetch ends
    // the whole preparation.
    for (const auto& file : plan->files) {
        auto path = hub.Fetch(file, progress);
        if (!path) return path.error();
        fetched.push_back(*path);
    }
    return Finish(*plan, fetched);
}

}  // namespace platform::llm
