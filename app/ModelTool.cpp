/*
 * Carries out the model command, either fetching files into the hub cache or printing what the
 * cache holds. RunModelTool turns the words into FileRef values and checks names given by hand
 * before Fetch sets up the hub. Fetch takes one file after another, handing the hub a
 * ProgressPrinter whose return value decides whether the download goes on. Ctrl-C reaches that
 * printer through a flag set by the signal handler. Fetched paths go to stdout, progress and
 * errors to stderr, so the paths can be piped.
 */
#include "app/ModelTool.h"

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <string_view>

#include <unistd.h>

#include "platform/models/DefaultModels.h"
#include "platform/models/DownloadText.h"
#include "platform/models/HubCache.h"
#include "platform/models/ModelHub.h"

namespace app {

namespace {

using platform::models::FileRef;
using platform::models::Progress;
using Clock = std::chrono::steady_clock;

// Atomic because the signal handler may set it at any moment while a download is reading it.
std::atomic<bool> interrupted = false;

void OnInterrupt(int) { interrupted = true; }

// Ctrl-C stops the download at its next progress report; the partial file stays for a resume.
class InterruptGuard {
public:
    // The flag is cleared before the handler goes in, so a Ctrl-C from an earlier fetch does not
    // stop this one and a new one is not wiped.
    InterruptGuard() {
        interrupted = false;
        previous_ = std::signal(SIGINT, OnInterrupt);
    }
    // Gives Ctrl-C its earlier effect back on every way out of Fetch.
    ~InterruptGuard() { std::signal(SIGINT, previous_); }

private:
    void (*previous_)(int) = SIG_DFL;
};

// A bar redrawn in place on a terminal; a line now and then (every 10 %) anywhere else.
class ProgressPrinter {
public:
    explicit ProgressPrinter(const FileRef& ref) : name_(ref.Describe()), terminal_(::isatty(STDERR_FILENO) == 1) {
        std::fprintf(stderr, "fetching %s\n", name_.c_str());
    }

    // Returning false asks the hub to stop; Fetch tells that ending from other failures by the
    // Cancelled error kind.
    bool operator()(const Progress& p) {
        if (interrupted) return false;
        if (terminal_) Draw(p);
        else Line(p);
        return true;
    }

    // The bar leaves the cursor on its line, so this has to run before an error or a path is
    // printed.
    void Finish() {
        if (terminal_ && drawn_) std::fputc('\n', stderr);
    }

private:
    void Draw(const Progress& p) {
        const auto now = Clock::now();
        // At most one redraw in 200 ms, except the first and any with done equal to total, so the
        // bar is not left short of full.
        if (drawn_ && now - last_ < std::chrono::milliseconds(200) && p.done != p.total) return;
        last_ = now;
        drawn_ = true;
        constexpr int kWidth = 30;
        // With 50 of 200 bytes the share is 0.25, which fills 7 of the 30 cells (7.5 cut down) and
        // shows 25%. A total of 0 gives an empty bar instead of a division by zero.
        const double share = p.total > 0 ? static_cast<double>(p.done) / static_cast<double>(p.total) : 0.0;
        const int filled = static_cast<int>(share * kWidth);
        std::string bar(static_cast<size_t>(filled), '#');
        bar.append(static_cast<size_t>(kWidth - filled), '.');
        if (p.total == 0 && p.done == 0) {
            std::fputs("\r\033[Kasking the hub...", stderr);
            std::fflush(stderr);
            return;
        }
        std::string figures = platform::models::BytesText(p.done);
        if (p.total > 0) figures += " of " + platform::models::BytesText(p.total);
        if (const auto speed = platform::models::SpeedText(p.bytesPerSecond); !speed.empty()) figures += "  " + speed;
        if (const auto left = platform::models::TimeLeftText(p.done, p.total, p.bytesPerSecond); !left.empty())
            figures += "  " + left;
        // Short enough for one line of a narrow terminal, so the carriage return redraws it.
        std::fprintf(stderr, "\r\033[K[%s] %3d%%  %s", bar.c_str(), static_cast<int>(share * 100), figures.c_str());
        std::fflush(stderr);
    }

    void Line(const Progress& p) {
        if (p.total == 0 || p.done == 0) return;
        // With 37 of 120 bytes this is 370 / 120, so 3, printed as 30%. A jump from 10% to 45%
        // prints just the 40% line, and nothing appears below 10% because lastTenth_ starts at 0.
        const int tenth = static_cast<int>(p.done * 10 / p.total);
        if (tenth <= lastTenth_) return;
        lastTenth_ = tenth;
        std::fprintf(stderr, "%s: %d%% (%s of %s)\n", name_.c_str(), tenth * 10, platform::models::BytesText(p.done).c_str(),
                     platform::models::BytesText(p.total).c_str());
    }

    std::string name_;
    bool terminal_;
    bool drawn_ = false;
    Clock::time_point last_{};
    int lastTenth_ = 0;
};

// "owner/name" or "owner/name@revision".
FileRef MakeRef(const std::string& repo, const std::string& file) {
    FileRef ref{repo, file};
    // "owner/name@v2" gives the repo "owner/name" and the revision "v2"; without an @ the revision
    // keeps FileRef's own default.
    if (const size_t at = repo.find('@'); at != std::string::npos) {
        ref.repo = repo.substr(0, at);
        ref.revision = repo.substr(at + 1);
    }
    return ref;
}

// A failed file is counted and the rest are still tried, with status 1 at the end. An interrupt
// returns at once and leaves the remaining files alone.
int Fetch(const std::vector<FileRef>& files) {
    platform::models::ModelHub hub(platform::models::HubSettings::FromEnvironment());
    InterruptGuard guard;
    int failures = 0;
    for (const auto& ref : files) {
        ProgressPrinter printer(ref);
        // std::ref lends the printer itself; with a copy, Finish would find drawn_ still false and
        // skip the newline.
        auto path = hub.Fetch(ref, std::ref(printer));
        printer.Finish();
        if (!path.ok()) {
            std::fprintf(stderr, "companion-house: %s\n", path.error().text.c_str());
            if (path.error().kind == engine::ErrorKind::Cancelled) {
                std::fputs("companion-house: interrupted; run the same command again to resume\n", stderr);
                return 1;
            }
            ++failures;
            continue;
        }
        std::printf("%s\n", path->c_str());
        // Flushed per file, so a reader on a pipe gets each path as soon as it is ready.
        std::fflush(stdout);
    }
    return failures > 0 ? 1 : 0;
}

int List() {
    const auto settings = platform::models::HubSettings::FromEnvironment();
    const auto repos = platform::models::HubCache(settings.cache).List();
    if (repos.empty()) {
        std::printf("no models in %s\n", settings.cache.c_str());
        return 0;
    }
    std::printf("models in %s\n", settings.cache.c_str());
    for (const auto& repo : repos) {
        std::string revisions;
        // The revisions "main" and "v2" become "  (main, v2)"; with none the text stays empty and
        // no bracket is closed.
        for (const auto& r : repo.revisions) revisions += (revisions.empty() ? "  (" : ", ") + r;
        if (!revisions.empty()) revisions += ")";
        std::printf("%s  %s%s\n", repo.repo.c_str(), platform::models::BytesText(repo.bytes).c_str(), revisions.c_str());
        for (const auto& file : repo.files)
            std::printf("  %-10s %s\n", platform::models::BytesText(file.size).c_str(), file.path.c_str());
    }
    return 0;
}

}  // namespace

std::string ModelUsageText() {
    return "usage: companion-house model fetch [REPO FILE...]\n"
           "       companion-house model list\n"
           "\n"
           "  fetch             fetch the game's default models into the hub cache\n"
           "  fetch REPO FILE.. fetch the files of the hub repository REPO (owner/name, or\n"
           "                    owner/name@revision); prints each file's path in the cache\n"
           "  list              list the models in the hub cache, with their sizes\n"
           "\n"
           "The hub and its cache are those of HF_ENDPOINT, HF_HUB_CACHE (or HF_HOME) and HF_TOKEN;\n"
           "HF_HUB_OFFLINE=1 keeps to the cache. A broken or interrupted download resumes when the\n"
           "command is run again.\n";
}

// args[0] is the word "model" itself, so the subcommand is args[1], the repository args[2] and the
// files start at args[3].
int RunModelTool(const std::vector<std::string>& args) {
    if (args.size() >= 2 && args[1] == "list" && args.size() == 2) return List();
    if (args.size() >= 2 && args[1] == "fetch") {
        if (args.size() == 2) {
            std::vector<FileRef> files;
            for (const auto& model : platform::models::DefaultModels())
                files.insert(files.end(), model.files.begin(), model.files.end());
            if (files.empty()) {
                std::fputs("companion-house: the game has no default models to fetch\n", stderr);
                return 0;
            }
            return Fetch(files);
        }
        if (args.size() == 3) {
            std::fprintf(stderr, "companion-house: name the files to fetch from %s\n", args[2].c_str());
            std::fputs(ModelUsageText().c_str(), stderr);
            return 2;
        }
        std::vector<FileRef> files;
        for (size_t i = 3; i < args.size(); ++i) {
            files.push_back(MakeRef(args[2], args[i]));
            // Every name is checked before the first download, so a bad one in last place still
            // returns 2 with nothing fetched.
            for (const auto& problem : {platform::models::HubCache::CheckRepo(files.back().repo),
                                        platform::models::HubCache::CheckRevision(files.back().revision),
                                        platform::models::HubCache::CheckFile(files.back().file)}) {
                if (problem.empty()) continue;
                std::fprintf(stderr, "companion-house: %s\n", problem.c_str());
                return 2;
            }
        }
        return Fetch(files);
    }
    // "model list" with extra words also ends here, and gets the usage text without being called
    // unknown.
    if (args.size() >= 2 && args[1] != "list") std::fprintf(stderr, "companion-house: unknown model command %s\n", args[1].c_str());
    std::fputs(ModelUsageText().c_str(), stderr);
    return 2;
}

}  // namespace app
