/*
 * Works out which hub files a model reference needs, then turns the fetched files into the single
 * path to load. PlanFor and Finish are tied by the Plan, whose file order the fetched paths must
 * follow; Prepare runs both with a blocking fetch in between.
 */
#include "platform/stt/SpeechInputFiles.h"

#include "engine/core/Log.h"
#include "platform/stt/WhisperConverter.h"

namespace platform::stt {

using engine::ErrorKind;
using engine::Fail;
using platform::models::FileRef;

engine::Result<SpeechInputFiles::Plan> SpeechInputFiles::PlanFor(const platform::llm::ModelReference& model) {
    if (model.path) return Fail(ErrorKind::Invalid, "a model file needs no download");
    Plan plan;
    plan.name = model.repo;
    if (!model.file.empty()) {
        // convert stays false here, so Finish returns this one file untouched.
        plan.files.push_back(FileRef{model.repo, model.file});
        return plan;
    }
    for (const auto& file : WhisperConverter::SourceFiles()) plan.files.push_back(FileRef{model.repo, file});
    plan.convert = true;
    return plan;
}

// Two levels above the snapshot is the repository's folder: repo/snapshots/abc gives
// repo/companion-house/abc/ggml-model-f16.bin. Keeping the snapshot's name gives each one its own
// conversion.
std::filesystem::path SpeechInputFiles::ConvertedPath(const std::filesystem::path& snapshotFolder) {
    return snapshotFolder.parent_path().parent_path() / "companion-house" / snapshotFolder.filename() / "ggml-model-f16.bin";
}

engine::Result<std::filesystem::path> SpeechInputFiles::Finish(const Plan& plan, const std::vector<std::filesystem::path>& fetched) {
    // The empty test protects front() below, since an empty plan would match an empty list.
    if (fetched.empty() || fetched.size() != plan.files.size()) return Fail(ErrorKind::Invalid, "the model's files were not all fetched");
    if (!plan.convert) return fetched.front();
    // Relies on the plan's first file lying directly in the snapshot folder.
    const std::filesystem::path folder = fetched.front().parent_path();
    const std::filesystem::path converted = ConvertedPath(folder);
    std::error_code ec;
    // With an error code, a failed lookup counts as not converted instead of throwing.
    if (std::filesystem::is_regular_file(converted, ec)) return converted;
    engine::Log("converting " + plan.name + " for whisper.cpp (once) into " + converted.string());
    if (auto done = WhisperConverter::Convert(folder, converted); !done) return done.error();
    return converted;
}

engine::Result<std::filesystem::path> SpeechInputFiles::Prepare(platform::models::ModelHub& hub, const platform::llm::ModelReference& model,
                                                                const platform::models::ModelHub::ProgressCallback& progress) {
    if (model.path) return *model.path;
    auto plan = PlanFor(model);
    if (!plan) return plan.error();
    std::vector<std::filesystem::path> fetched;
    for (const auto& file : plan->files) {
        auto path = hub.Fetch(file, progress);
        if (!path) return path.error();
        fetched.push_back(*path);
    }
    return Finish(*plan, fetched);
}

}  // namespace platform::stt
