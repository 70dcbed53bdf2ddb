/*
 * Shows running model downloads and other long steps in one dialog, the oldest entry first. Show
 * and ShowStep are static entry points that find the live panel through instance; both queue an
 * entry in entries_, and Refresh draws the front one. Progress and step updates change their entry
 * by id, and OnFinished removes it, which brings up the next or hides the dialog. Awake registers
 * the two entry points as presenters with ModelDownloads, and OnDestroy takes them back. Callbacks
 * hold the panel through engine::Ref, because a download or step can outlast it.
 */
#include "app/scenes/ModelDownloadPanel.h"

#include <algorithm>
#include <memory>
#include <sstream>

#include "app/automation/Hooks.h"
#include "app/scenes/UiKit.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Image.h"
#include "platform/models/DownloadText.h"

namespace app {

using engine::RectTransform;
using engine::TextAnchor;
using platform::models::DownloadProgress;
using platform::models::FileRef;
using platform::models::ModelDownloads;

namespace {

constexpr const char* kHook = "model-fetch";

// Keeps what follows the last slash: "onnx/model.bin" gives "model.bin", and a name without a
// slash is returned whole.
std::string FileName(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// "model-fetch REPO FILE...": shows the panel for the files and logs how it ended.
engine::Result<void> FetchHook(std::string_view argument) {
    std::istringstream words{std::string(argument)};
    std::string repo, file;
    words >> repo;
    std::vector<FileRef> files;
    while (words >> file) files.push_back({repo, file});
    // A repository name without a file after it ends here too, since the first word is never
    // counted as a file.
    if (files.empty()) return engine::Fail(engine::ErrorKind::Invalid, "model-fetch wants REPO FILE..., not \"" + std::string(argument) + "\"");
    ModelDownloadPanel::Show("Downloading " + repo, std::move(files), [](engine::Result<std::vector<std::filesystem::path>> paths) {
        if (!paths.ok()) {
            engine::Log("model-fetch: failed: " + paths.error().text);
            return;
        }
        std::string line = "model-fetch: done";
        for (const auto& path : *paths) line += " " + path.string();
        engine::Log(line);
    });
    // Success means that the request was accepted; how the download ended is told later by the log
    // lines of the callback.
    return engine::Ok();
}

// The "model-fetch" entry point of automation, while its object lives.
class ModelFetchHook : public engine::Cloneable<ModelFetchHook> {
public:
    void Awake() override { automation::RegisterHook(kHook, FetchHook); }
    void OnDestroy() override { automation::UnregisterHook(kHook); }
};

}  // namespace

void ModelDownloadPanel::AttachHook() { engine::GameObject::Create("ModelFetchHook")->AddComponent<ModelFetchHook>(); }

// Files that are all in the cache are started without the dialog, as there is nothing to wait for.
// The same path serves when no panel is alive, so the download runs and onDone is still passed on,
// just without progress. An empty list counts as cached.
ModelDownloadPanel::DownloadId ModelDownloadPanel::Show(std::string title, std::vector<FileRef> files, OnDone onDone) {
    auto downloads = ModelDownloads::Shared();
    const bool cached = std::all_of(files.begin(), files.end(), [&](const FileRef& f) { return downloads->hub().Cached(f).has_value(); });
    ModelDownloadPanel* shown = instance.get();
    if (cached || !shown) {
        if (!cached) engine::Log(title + ": fetching " + std::to_string(files.size()) + " file(s) from the model hub");
        return downloads->Start(std::move(files), {}, std::move(onDone));
    }
    return shown->Add(std::move(title), std::move(files), std::move(onDone));
}

// Adds a step whose work is done elsewhere: the caller reports through the returned view, and the
// panel calls `cancel` when the button is pressed. Without a live panel the view comes back empty.
// `line` should hold text, because Refresh draws an entry with an empty line as a download.
platform::models::ModelDownloads::StepView ModelDownloadPanel::ShowStep(std::string title, std::string line,
                                                                     std::function<void()> cancel) {
    ModelDownloadPanel* shown = instance.get();
    if (!shown) return {};
    engine::Log(title + ": " + line);
    // Steps are numbered by the panel and downloads by ModelDownloads, yet both are looked up in
    // the same list. The two kinds of id must not meet, or finishing one would remove the other.
    const DownloadId id = shown->nextStep_++;
    shown->entries_.push_back(Entry{id, std::move(title), {}, std::move(cancel), std::move(line), -1});
    shown->Refresh();
    engine::Ref<ModelDownloadPanel> self(shown);
    platform::models::ModelDownloads::StepView view;
    view.update = [self, id](const std::string& text, float share) {
        ModelDownloadPanel* panel = self.get();
        if (!panel) return;
        for (auto& entry : panel->entries_) {
            if (entry.id != id) continue;
            entry.line = text;
            entry.share = share;
        }
        // A step waiting behind another entry just stores its new text and share; Refresh reads
        // them when it reaches the front.
        if (panel->Shown() == id) panel->Refresh();
    };
    // A step's entry leaves the list through this call, so the caller has to make it after a
    // cancel or a failure as well.
    view.end = [self, id] {
        if (ModelDownloadPanel* panel = self.get()) panel->OnFinished(id);
    };
    return view;
}

// Starts the download first and queues its entry under the id that Start returns. The shared id is
// filled in by then, so both callbacks can name their entry.
ModelDownloadPanel::DownloadId ModelDownloadPanel::Add(std::string title, std::vector<FileRef> files, OnDone onDone) {
    engine::Log(title + ": fetching " + std::to_string(files.size()) + " file(s) from the model hub");
    // The callbacks run on the main thread after Start has returned the id they need.
    auto id = std::make_shared<DownloadId>(0);
    engine::Ref<ModelDownloadPanel> self(this);
    *id = ModelDownloads::Shared()->Start(
        std::move(files),
        [self, id](const DownloadProgress& progress) {
            if (ModelDownloadPanel* panel = self.get()) panel->OnProgress(*id, progress);
        },
        [self, id, onDone = std::move(onDone)](engine::Result<std::vector<std::filesystem::path>> result) {
            // The entry goes before onDone runs, so a callback that starts another download finds
            // the finished one already off the list.
            if (ModelDownloadPanel* panel = self.get()) panel->OnFinished(*id);
            // A cancelled download is no failure to warn about, but onDone still receives the
            // result.
            if (!result.ok() && result.error().kind != engine::ErrorKind::Cancelled)
                engine::LogWarning("model download failed: " + result.error().text);
            if (onDone) onDone(std::move(result));
        });
    entries_.push_back(Entry{*id, std::move(title), {}, {}, {}, -1});
    Refresh();
    return *id;
}

// Progress is stored for waiting downloads too, so their figures are current once they come to the
// front.
void ModelDownloadPanel::OnProgress(DownloadId id, const DownloadProgress& progress) {
    for (auto& entry : entries_)
        if (entry.id == id) entry.progress = progress;
    if (Shown() == id) Refresh();
}

void ModelDownloadPanel::OnFinished(DownloadId id) {
    std::erase_if(entries_, [id](const Entry& e) { return e.id == id; });
    Refresh();
}

// Cancels the front entry, the one on screen. A step is known by its cancel function or, after
// that has been taken, by its line; a download has neither and is cancelled by id. The entry is
// not erased here but in OnFinished.
void ModelDownloadPanel::CancelShown() {
    if (entries_.empty()) return;
    if (entries_.front().cancel) {
        // The step ends when its work has stopped; Cancel is not pressed twice meanwhile.
        auto cancel = std::move(entries_.front().cancel);
        // A moved-from std::function has no defined content, so it is emptied explicitly; the test
        // above relies on that at the next press.
        entries_.front().cancel = {};
        entries_.front().line = "Cancelling...";
        Refresh();
        // Called last and from a local copy, because the step may end at once, and OnFinished
        // would then erase the entry that held the function.
        cancel();
        return;
    }
    if (!entries_.front().line.empty()) return;  // a step being cancelled
    ModelDownloads::Shared()->Cancel(entries_.front().id);
}

// Redraws the whole dialog from the front entry. Widgets are tested for null one by one, so a
// partly wired panel still works.
void ModelDownloadPanel::Refresh() {
    if (entries_.empty()) {
        if (panel) panel->SetActive(false);
        return;
    }
    if (panel && !panel->activeSelf()) panel->SetActive(true);
    const Entry& entry = entries_.front();
    if (titleText) titleText->text = entry.title;
    if (!entry.line.empty()) {
        if (fileText) fileText->text = entry.line;
        // The fill's right anchor is the share of the track's width, so 0.25 fills a quarter. The
        // starting share of -1 is clamped to 0 and shows an empty bar.
        if (barFill) barFill->SetAnchorMax({std::clamp(entry.share, 0.0f, 1.0f), 1.0f});
        // A step has no byte counts; clearing these removes the figures left by a download shown
        // before it.
        for (engine::Text* text : {bytesText.get(), speedText.get(), timeLeftText.get()})
            if (text) text->text = "";
        return;
    }
    const DownloadProgress& p = entry.progress;
    const auto& current = p.current;
    if (fileText) {
        // The count is 0 until the first progress arrives. The index starts at 0, so index 1 of 3
        // reads "(file 2 of 3)".
        std::string text = p.count == 0 ? "Asking the model hub..." : FileName(p.file.file);
        if (p.count > 1) text += "  (file " + std::to_string(p.index + 1) + " of " + std::to_string(p.count) + ")";
        fileText->text = text;
    }
    // A total of 0 means the size is not known: the bar stays empty, nothing is divided by zero,
    // and the text below gives the bytes done alone. With 50 of 200 bytes the share is 0.25.
    const float share = current.total > 0 ? std::clamp(static_cast<float>(current.done) / static_cast<float>(current.total), 0.0f, 1.0f) : 0.0f;
    if (barFill) barFill->SetAnchorMax({share, 1.0f});
    if (bytesText)
        bytesText->text = (current.total > 0 ? platform::models::BytesText(current.done) + " of " + platform::models::BytesText(current.total)
                                             : platform::models::BytesText(current.done));
    if (speedText) speedText->text = platform::models::SpeedText(current.bytesPerSecond);
    if (timeLeftText) timeLeftText->text = platform::models::TimeLeftText(current.done, current.total, current.bytesPerSecond);
}

void ModelDownloadPanel::Awake() {
    instance = this;
    // Features below the program (the language model, the voice) show their downloads here.
    ModelDownloads::SetPresenter(&ModelDownloadPanel::Show);
    ModelDownloads::SetStepPresenter(&ModelDownloadPanel::ShowStep);
    // Build assigns the panel after adding this component, so it can still be null here.
    if (panel) panel->SetActive(!entries_.empty());
}

void ModelDownloadPanel::OnDestroy() {
    // If another panel has become the instance meanwhile, the presenters belong to it and must
    // stay registered.
    if (instance.get() == this) {
        instance = nullptr;
        ModelDownloads::SetPresenter(nullptr);
        ModelDownloads::SetStepPresenter(nullptr);
    }
}

ModelDownloadPanel* ModelDownloadPanel::Build(const UiKit& ui, engine::Transform* canvas) {
    // An empty rectangle holds the component, so it is awake while the dialog is hidden.
    RectTransform* holder = UiKit::Fill("ModelDownloads", canvas);
    auto* self = holder->gameObject()->AddComponent<ModelDownloadPanel>();
    engine::Image* backdrop = ui.Backdrop("panelModelDownload", holder);
    RectTransform* dialog = UiKit::Rect("Dialog", backdrop->transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {880, 760});
    ui.Panel(dialog);

    self->titleText = ui.Label(UiKit::Rect("titleText", dialog, {0, 1}, {1, 1}, {0.5f, 1}, {-100, 150}, {0, -40}), "",
                               52, TextAnchor::MiddleCenter, UiKit::kInk, engine::FontStyle::Bold);
    // Titles come from callers and vary in length, so long ones shrink, down to size 30, to fit
    // their box.
    self->titleText->bestFit = true;
    self->titleText->bestFitMinSize = 30;
    self->fileText = ui.Label(UiKit::Rect("fileText", dialog, {0, 1}, {1, 1}, {0.5f, 1}, {-100, 70}, {0, -200}), "", 36,
                              TextAnchor::MiddleCenter, UiKit::kInkSoft);
    self->fileText->bestFit = true;
    self->fileText->bestFitMinSize = 22;

    RectTransform* track = UiKit::Rect("progressBar", dialog, {0, 1}, {1, 1}, {0.5f, 1}, {-120, 48}, {0, -300});
    ui.Panel(track, UiKit::kSecondary);
    // Anchored to the track's left edge with no width of its own, so Refresh sets the bar's length
    // by moving the right anchor alone.
    RectTransform* fill = UiKit::Rect("barFill", track, {0, 0}, {0, 1}, {0, 0.5f}, {0, 0});
    ui.Panel(fill, UiKit::kAccent);
    self->barFill = fill;

    self->bytesText = ui.Label(UiKit::Rect("bytesText", dialog, {0, 1}, {1, 1}, {0.5f, 1}, {-120, 64}, {0, -380}), "", 42,
                               TextAnchor::MiddleCenter, UiKit::kInk);
    self->speedText = ui.Label(UiKit::Rect("speedText", dialog, {0, 1}, {0.5f, 1}, {0, 1}, {-60, 56}, {60, -460}), "", 36,
                               TextAnchor::MiddleLeft, UiKit::kInkSoft);
    self->timeLeftText = ui.Label(UiKit::Rect("timeLeftText", dialog, {0.5f, 1}, {1, 1}, {1, 1}, {-60, 56}, {-60, -460}), "",
                                  36, TextAnchor::MiddleRight, UiKit::kInkSoft);

    self->btnCancel = ui.MakeButton(UiKit::Rect("btnCancelDownload", dialog, {0.5f, 0}, {0.5f, 0}, {0.5f, 0},
                                                {680, UiKit::kButtonHeight}, {0, 50}),
                                    "Cancel", UiKit::ButtonStyle::Secondary);
    self->btnCancel->onClick.AddPersistentListener(engine::Ref<ModelDownloadPanel>(self), &ModelDownloadPanel::CancelShown);
    self->panel = backdrop->gameObject();
    // The dialog starts hidden; Refresh shows it when the first entry is queued.
    backdrop->gameObject()->SetActive(false);
    return self;
}

}  // namespace app
