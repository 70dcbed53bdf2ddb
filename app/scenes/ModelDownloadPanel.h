#pragma once
// The game's one download panel for models from the hub (a language model, a voice): any
// feature shows it through Show (from src/ or platform/: platform::models::ModelDownloads::Show,
// which comes here while the panel lives) with its own title and the files it needs, and gets the cached
// paths (or why not) back on the main thread. The dialog shows the file in hand, a progress bar,
// the bytes done of the total, the speed, the time left and Cancel. Downloads asked for while
// one is shown run at once and show in turn. The panel owns its entries; the dialog and its
// labels are scene objects it refers to.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "platform/models/ModelDownloads.h"

namespace app {

class UiKit;

class ModelDownloadPanel : public engine::Cloneable<ModelDownloadPanel> {
public:
    using DownloadId = platform::models::ModelDownloads::DownloadId;
    using OnDone = platform::models::ModelDownloads::OnDone;

    // The panel of the running scene; set in Awake, cleared when it is destroyed.
    static inline engine::Ref<ModelDownloadPanel> instance;

    // Scene fields: the dialog (with its backdrop), hidden while nothing downloads.
    engine::Ref<engine::GameObject> panel;
    engine::Ref<engine::Text> titleText;
    engine::Ref<engine::Text> fileText;
    engine::Ref<engine::Text> bytesText;
    engine::Ref<engine::Text> speedText;
    engine::Ref<engine::Text> timeLeftText;
    engine::Ref<engine::RectTransform> barFill;  // stretched from the left to the share done
    engine::Ref<engine::Button> btnCancel;

    // Fetches the files through the shared downloads and shows the panel while they come (not
    // at all when every file is cached already). `onDone` runs once on the main thread, with the
    // paths in the order asked, the failure, or ErrorKind::Cancelled when the player cancelled.
    // Without a panel in the scene the files are fetched all the same.
    static DownloadId Show(std::string title, std::vector<platform::models::FileRef> files, OnDone onDone);
    // A step after a download (converting, loading), shown in turn with the downloads: its line
    // in place of the file, the bar when the share is known, Cancel calling `cancel`.
    static platform::models::ModelDownloads::StepView ShowStep(std::string title, std::string line, std::function<void()> cancel);

    // Builds the hidden dialog as the last child of the canvas, so it covers the whole game.
    static ModelDownloadPanel* Build(const UiKit& ui, engine::Transform* canvas);
    // The "model-fetch REPO FILE..." automation hook (for a scripted run), on an object of its own:
    // shows the panel for the files and logs how the download ended.
    static void AttachHook();

    // Cancels the download or the step the panel shows.
    void CancelShown();
    // The download shown, 0 when none.
    DownloadId Shown() const { return entries_.empty() ? 0 : entries_.front().id; }

    void Awake() override;
    void OnDestroy() override;

private:
    struct Entry {
        DownloadId id = 0;
        std::string title;
        platform::models::DownloadProgress progress;
        // A step: its cancel, its line and its share (below 0: not known).
        std::function<void()> cancel;
        std::string line;
        float share = -1;
    };

    DownloadId Add(std::string title, std::vector<platform::models::FileRef> files, OnDone onDone);
    void OnProgress(DownloadId id, const platform::models::DownloadProgress& progress);
    void OnFinished(DownloadId id);
    void Refresh();

    std::vector<Entry> entries_;
    // Steps take ids from the top of the range, clear of the downloads'.
    DownloadId nextStep_ = DownloadId(1) << 62;
};

}  // namespace app
