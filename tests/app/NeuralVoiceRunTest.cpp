/*
 * Plays the real game as a separate process and judges how it speaks by its log and by the WAV
 * file it writes. One test compares three runs of the same scripted chat, with the neural voice,
 * with espeak-ng and offline, first by the peaks in chosen stretches of time and then by the
 * distance between averaged spectra. Another lets the game download the voice from a loopback hub
 * filled from the local cache, and a third hands it broken voice files and expects espeak-ng to
 * take over. The first two skip themselves when the cache lacks the real voice files.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cmath>
#include <complex>
#include <cstdio>
#include <fstream>
#include <numbers>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "tests/app/GameProcess.h"
#include "tests/app/SavedHouse.h"
#include "tests/support/LoopbackHttpServer.h"
#include "tests/platform/models/FakeHub.h"
#include "tests/support/TempDir.h"
#include "tests/support/VoiceModels.h"
#include "src/voice/VoiceSettings.h"

namespace {

using testing_support::LoopbackHttpServer;

// The start menu greets for three seconds, then the player asks Nova and she answers aloud.
const char* kScript = R"(wait 3
call start-game
wait 1
tap **/toggleChat
wait 1.2
tap **/inputChat
type Hello! What did you do today?
tap **/buttonChat
wait 6
quit
)";

// The mix's long-term spectrum of its loud parts: the level in 33 bands from 100 Hz to 10 kHz, in
// dB around its mean. Voices of one engine stay within a few dB of each other; espeak-ng's
// formant voices and the neural voices are several dB apart.
std::vector<double> Spectrum(const engine::AudioClip& clip, float from, float to) {
    // At 48000 Hz a frame of 2048 samples is about 43 ms long and its bins lie 23.4 Hz apart. The
    // length must stay a power of two, since the radix-2 transform below splits it in halves.
    constexpr int kSize = 2048;
    const int rate = clip.frequency();
    std::vector<double> power(kSize / 2 + 1, 0.0);
    const int begin = static_cast<int>(from * static_cast<float>(rate));
    // The end is held to the clip's length, so a time past the end is harmless; the loop below
    // then leaves out a last stretch shorter than one frame.
    const int end = std::min(clip.samples(), static_cast<int>(to * static_cast<float>(rate)));
    std::vector<std::complex<double>> frame(kSize);
    // Frames overlap by half, so sound that the window fades out at the edge of one frame lies
    // near the middle of the next.
    for (int start = begin; start + kSize <= end; start += kSize / 2) {
        double energy = 0;
        for (int i = 0; i < kSize; ++i) energy += std::pow(clip.Sample(start + i, 0), 2);
        // Frames with a root mean square under 0.02 are left out, so pauses between the lines do
        // not count towards the spectrum.
        if (std::sqrt(energy / kSize) < 0.02) continue;
        for (int i = 0; i < kSize; ++i) {
            // A Hann window: it is 0 at both ends and close to 1 in the middle, which keeps the
            // cut edges of a frame from smearing a tone over distant bins.
            const double window = 0.5 - 0.5 * std::cos(2 * std::numbers::pi * i / (kSize - 1));
            frame[static_cast<std::size_t>(i)] = clip.Sample(start + i, 0) * window;
        }
        // A plain radix-2 FFT of the frame.
        for (std::size_t i = 1, j = 0; i < kSize; ++i) {
            // Here j counts upwards in bit-reversed order while i counts normally: i = 1, 2, 3
            // give j = 1024, 512, 1536. Swapping just when i < j exchanges a pair once; without
            // the test the second visit would undo the first.
            std::size_t bit = kSize >> 1;
            for (; j & bit; bit >>= 1) j ^= bit;
            j ^= bit;
            if (i < j) std::swap(frame[i], frame[j]);
        }
        // Blocks of 2, 4 and so on up to 2048 are joined in place. Each pass relies on the two
        // halves of a block being finished transforms from the pass before, so the sizes must grow
        // in this order.
        for (std::size_t len = 2; len <= kSize; len <<= 1) {
            const auto step = std::polar(1.0, -2 * std::numbers::pi / static_cast<double>(len));
            for (std::size_t i = 0; i < kSize; i += len) {
                std::complex<double> w = 1;
                for (std::size_t k = 0; k < len / 2; ++k, w *= step) {
                    // Both values are copied before either slot is overwritten, because the sum
                    // and the difference each need the old pair.
                    const auto a = frame[i + k], b = frame[i + k + len / 2] * w;
                    frame[i + k] = a + b;
                    frame[i + k + len / 2] = a - b;
                }
            }
        }
        // For real samples the upper half of the transform mirrors the lower one, so bins 0 to
        // 1024 hold everything. std::norm is the squared magnitude, so power is summed here, not
        // amplitude.
        for (std::size_t i = 0; i < power.size(); ++i) power[i] += std::norm(frame[i]);
    }
    // The tiny start value keeps the logarithm finite when a band got no power: 1e-12 becomes -120
    // dB instead of minus infinity.
    std::vector<double> bands(33, 1e-12);
    for (std::size_t i = 0; i < power.size(); ++i) {
        const double hz = static_cast<double>(i) * rate / kSize;
        // Bands are 300 Hz wide. At 48000 Hz bin 43 lies at about 1008 Hz, and (1008 - 100) / 300
        // is 3.03, so it goes to band 3.
        const int band = static_cast<int>((hz - 100.0) / (9900.0 / 33.0));
        if (band >= 0 && band < 33) bands[static_cast<std::size_t>(band)] += power[i];
    }
    double mean = 0;
    // The loop turns each band into decibels in place and sums the mean in the same step. Taking
    // the mean off afterwards removes overall loudness, as a louder mix raises the bands by the
    // same number of decibels.
    for (auto& b : bands) mean += (b = 10 * std::log10(b)) / 33.0;
    for (auto& b : bands) b -= mean;
    return bands;
}

// The root mean square of the differences, in dB like the inputs. The loop runs over the size of
// a, so b must be at least as long; Spectrum returns 33 bands for both.
double Distance(const std::vector<double>& a, const std::vector<double>& b) {
    double sum = 0;
    for (std::size_t i = 0; i < a.size(); ++i) sum += (a[i] - b[i]) * (a[i] - b[i]);
    return std::sqrt(sum / static_cast<double>(a.size()));
}

// Times are in seconds and channel 0 alone is looked at. A stretch that starts past the end of the
// clip gives 0, so a run that stopped too early fails the "is heard" checks instead of reading out
// of range.
float Peak(const engine::AudioClip& clip, float from, float to) {
    float peak = 0;
    const int end = std::min(clip.samples(), static_cast<int>(to * static_cast<float>(clip.frequency())));
    for (int i = static_cast<int>(from * static_cast<float>(clip.frequency())); i < end; ++i)
        peak = std::max(peak, std::fabs(clip.Sample(i, 0)));
    return peak;
}

struct GameSound {
    // Null when the WAV file could not be decoded; a caller has to check it before use.
    std::shared_ptr<engine::AudioClip> wav;
    std::string log;
};

class NeuralVoiceRunTest : public testing::Test {
protected:
    // The real program, headless on virtual time, greeting and then answering through a
    // completion server on this machine, with the mix written to a WAV file.
    GameSound Play(const nlohmann::json& voice, const std::string& environment = {}) {
        // The folder belongs to this one call, so the sound and the log are read into memory
        // before returning and one run's save cannot reach the next.
        testing_support::TempDir dir;
        EXPECT_TRUE(testing_support::SeedSave(dir.Path() / "data"));
        std::ofstream(dir.Path() / "talk.script") << kScript;
        nlohmann::json config{{"openai", {{"provider", "openai"}, {"apiKey", "loopback-key"}, {"model", "local"}}}};
        // A null voice leaves the section out, which makes the game choose its default voice; this
        // is what Play(nullptr) asks for.
        if (!voice.is_null()) config["voice"] = voice;
        std::ofstream(dir.Path() / "config.json") << config.dump();
        const auto wav = dir.Path() / "run.wav";
        const auto run = testing_support::RunGame(
            "--headless --fast --frames 3000 --data-dir " + (dir.Path() / "data").string() + " --config " +
                (dir.Path() / "config.json").string() + " --script " + (dir.Path() / "talk.script").string() +
                " --audio-out " + wav.string(),
            testing_support::Capture::OutputAndErrors, "COMPANION_OPENAI_ENDPOINT=" + server_.Url("/") + " " + environment);
        EXPECT_EQ(run.status, 0) << run.output;
        GameSound out;
        out.wav = engine::AudioClip::FromWav(testing_support::ReadFile(wav), "run").ValueOr(nullptr);
        out.log = testing_support::ReadFile(dir.Path() / "data" / "companion-house.log");
        return out;
    }

    // The same completion answers whatever is asked, so the reply's words are the same in the
    // compared runs and the voice is what differs.
    LoopbackHttpServer server_{[](const LoopbackHttpServer::Seen&, httplib::Response& res) {
        res.set_content(R"({"choices":[{"text":" I painted the garden by the old apple tree.","index":0,"finish_reason":"stop"}]})",
                        "application/json");
    }};
};

// The search goes on one character after the last match, so overlapping matches count too: "aa" is
// found twice in "aaa". The part must not be empty.
int Count(const std::string& text, const std::string& part) {
    int n = 0;
    for (auto pos = text.find(part); pos != std::string::npos; pos = text.find(part, pos + 1)) ++n;
    return n;
}

TEST_F(NeuralVoiceRunTest, TheGreetingAndTheReplyAreInTheHubVoiceAndEspeakNgSpeaksWhenItCannotBeHad) {
    const std::string file = Scripts::Voice::VoiceSettings::kDefaultFile;
    // The voice file is looked for in the cache and not fetched here, so a machine without it
    // skips the test instead of failing it.
    if (!testing_support::CachedHubFile(testing_support::kVoiceRepo, file))
        GTEST_SKIP() << "the default voice " << file << " is not in the hub cache (scripts/test fetches it)";
    testing_support::TempDir emptyCache;

    const GameSound neural = Play(nullptr);
    const GameSound espeak = Play({{"model", "voices/en-female-1"}});
    // Both settings are needed: the empty cache hides a voice already on this machine, and offline
    // mode keeps the game from fetching it.
    const GameSound offline = Play(nullptr, "HF_HUB_OFFLINE=1 HF_HUB_CACHE=" + emptyCache.Str());
    for (const GameSound* run : {&neural, &espeak, &offline}) {
        // A missing WAV ends the test here, because the checks below dereference the pointer.
        ASSERT_NE(run->wav, nullptr);
        EXPECT_EQ(run->wav->frequency(), 48000);
        EXPECT_EQ(Peak(*run->wav, 0.0f, 0.9f), 0.0f) << "silent until the first greeting line";
        EXPECT_GT(Peak(*run->wav, 1.0f, 3.0f), 0.1f) << "the greeting is heard";
        // The script waits 3, 1 and 1.2 seconds before it types the question, 5.2 in all, so sound
        // after 5.5 seconds belongs to the reply and not to the greeting.
        EXPECT_GT(Peak(*run->wav, 5.5f, run->wav->length()), 0.1f) << "the reply is heard";
    }
    EXPECT_NE(neural.log.find("speak with the neural voice rhasspy/piper-voices/" + file), std::string::npos) << neural.log;
    // The neural run must not have fallen back along the way, which the presence of the neural
    // line alone would not show.
    EXPECT_EQ(Count(neural.log, "espeak-ng voice"), 0) << neural.log;
    // Offline without the model: one line says so, and espeak-ng's packed voice speaks.
    EXPECT_EQ(Count(offline.log, "cannot speak"), 1) << offline.log;
    EXPECT_NE(offline.log.find("the hub is offline (HF_HUB_OFFLINE)); the espeak-ng voice \"voices/en-female-1\" speaks instead"),
              std::string::npos)
        << offline.log;

    // The spectrum tells the engines apart: the offline run is espeak-ng's to the decibel, the
    // neural run is far from both.
    const float end = neural.wav->length();
    const auto neuralSpectrum = Spectrum(*neural.wav, 0.0f, end);
    const auto espeakSpectrum = Spectrum(*espeak.wav, 0.0f, end);
    const auto offlineSpectrum = Spectrum(*offline.wav, 0.0f, end);
    // The two limits leave a gap between them: under 1 dB counts as the same engine, over 3 dB as
    // a different one. A result in between fails whichever check it belongs to.
    EXPECT_LT(Distance(offlineSpectrum, espeakSpectrum), 1.0);
    EXPECT_GT(Distance(neuralSpectrum, espeakSpectrum), 3.0);
    std::printf("spectrum distances: neural to espeak-ng %.2f dB, offline to espeak-ng %.2f dB\n",
                Distance(neuralSpectrum, espeakSpectrum), Distance(offlineSpectrum, espeakSpectrum));
}

}  // namespace

namespace {

std::string FileText(const std::filesystem::path& path) { return testing_support::ReadFile(path); }

// A first start without the voice: the greeting comes in espeak-ng while the download panel fetches
// the voice from the hub (here one on loopback, serving the real files), then the neural voice
// speaks, and the files are in the hub's cache layout for the next start.
TEST(NeuralVoiceDownloadTest, TheVoiceIsDownloadedOnFirstUseWithThePanelAndThenSpeaks) {
    const std::string file = testing_support::kVoiceFile;
    const auto model = testing_support::CachedHubFile(testing_support::kVoiceRepo, file);
    const auto config = testing_support::CachedHubFile(testing_support::kVoiceRepo, file + ".json");
    if (!model || !config) GTEST_SKIP() << "the hub voice " << file << " is not in the hub cache (scripts/test fetches it)";
    testing_support::FakeHub hub;
    // The last argument decides how the hub serves a file: the model is added with true and goes
    // through the storage host, its configuration with false does not. The request count at the
    // end relies on this.
    hub.Add(testing_support::kVoiceRepo, file, FileText(*model), true);
    hub.Add(testing_support::kVoiceRepo, file + ".json", FileText(*config), false);

    testing_support::TempDir dir;
    const auto cache = dir.Path() / "hub";
    std::ofstream(dir.Path() / "config.json") << nlohmann::json{{"voice", {{"file", file}}}}.dump();
    // Real time, so the download runs while the start menu greets; a loaded machine may take a
    // while to read, check and build 60 MB, so the run gives it twenty seconds.
    std::ofstream(dir.Path() / "first.script") << "expect-active **/startMenu\nwait 1.5\n"
                                                  "expect-log downloading the neural voice\nwait 20\n";
    // This run has no --fast, so the script's waits give the download real time to finish. The
    // cache is a folder inside the test's own one and does not exist yet, which makes this a first
    // use.
    const auto run = testing_support::RunGame(
        "--headless --data-dir " + (dir.Path() / "data").string() + " --config " + (dir.Path() / "config.json").string() +
            " --script " + (dir.Path() / "first.script").string(),
        testing_support::Capture::OutputAndErrors,
        "HF_ENDPOINT=" + hub.hub().Url("") + " HF_HUB_CACHE=" + cache.string() + " HF_HUB_OFFLINE=");
    EXPECT_EQ(run.status, 0) << run.output;
    const std::string log = FileText(dir.Path() / "data" / "companion-house.log");
    EXPECT_NE(log.find("is not downloaded yet; espeak-ng speaks until it is"), std::string::npos) << log;
    EXPECT_NE(log.find("speak with the neural voice rhasspy/piper-voices/" + file), std::string::npos) << log;
    // Two files were fetched but one request is expected here, since the small configuration does
    // not come from the storage host. A second request would mean the model was downloaded again.
    EXPECT_EQ(hub.CdnRequests().size(), 1u) << "the model came once from the storage host";
    // In the cache layout the slash of the repository name becomes two dashes, and the file keeps
    // its own path below the commit's folder.
    const auto snapshot = cache / "models--rhasspy--piper-voices" / "snapshots" / testing_support::FakeHub::kCommit / file;
    EXPECT_TRUE(std::filesystem::exists(snapshot));
    EXPECT_TRUE(std::filesystem::exists(snapshot.string() + ".json"));
}

}  // namespace

namespace {

// A local voice whose files cannot drive a voice: one line says why and espeak-ng greets instead.
TEST(NeuralVoiceBrokenTest, ABrokenLocalVoiceIsReportedOnceAndEspeakNgSpeaks) {
    // Without the real configuration a minimal one stands in, so this test runs on a machine that
    // has never fetched the voice.
    const auto realConfig = testing_support::CachedHubFile(testing_support::kVoiceRepo, std::string(testing_support::kVoiceFile) + ".json");
    const std::string goodConfig = realConfig ? FileText(*realConfig)
                                              : R"({"espeak": {"voice": "en-us"}, "phoneme_id_map": {"_": [0], "^": [1], "$": [2]}})";
    struct Case {
        const char* label;
        std::string model;
        std::string config;
        const char* reason;
    };
    // The model bytes are bad in all three cases, yet the last two expect a complaint about the
    // configuration: it has to be checked before the model. Only the first case gets as far as the
    // model itself.
    const Case cases[] = {
        {"a model that is not ONNX", "these bytes are no ONNX model", goodConfig, "the model is not a voice model"},
        {"a configuration that is not JSON", "these bytes are no ONNX model", "{ not json", "bad config: not valid JSON"},
        {"a configuration without its phoneme map", "these bytes are no ONNX model",
         R"({"espeak": {"voice": "en-us"}, "audio": {"sample_rate": 22050}})", "\"phoneme_id_map\" is missing"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        testing_support::TempDir dir;
        const auto model = dir.Path() / "voice.onnx";
        std::ofstream(model) << c.model;
        // The game finds the configuration by the model's name with .json added, so the two files
        // must keep matching names.
        std::ofstream(model.string() + ".json") << c.config;
        std::ofstream(dir.Path() / "config.json") << nlohmann::json{{"voice", {{"model", model.string()}}}}.dump();
        std::ofstream(dir.Path() / "three.script") << "wait 3\n";
        const auto wav = dir.Path() / "run.wav";
        const auto run = testing_support::RunGame("--headless --fast --data-dir " + (dir.Path() / "data").string() + " --config " +
                                                      (dir.Path() / "config.json").string() + " --script " +
                                                      (dir.Path() / "three.script").string() + " --audio-out " + wav.string(),
                                                  testing_support::Capture::OutputAndErrors);
        EXPECT_EQ(run.status, 0) << run.output;
        const std::string log = FileText(dir.Path() / "data" / "companion-house.log");
        // Counted, not just found, so a fallback that repeats its complaint for every spoken line
        // fails.
        EXPECT_EQ(Count(log, "cannot speak ("), 1) << log;
        EXPECT_NE(log.find(c.reason), std::string::npos) << log;
        EXPECT_NE(log.find("the espeak-ng voice \"voices/en-female-1\" speaks instead"), std::string::npos) << log;
        const auto clip = engine::AudioClip::FromWav(FileText(wav), "run").ValueOr(nullptr);
        // A missing clip ends the whole test, including the cases still to come, since Peak needs
        // a real clip.
        ASSERT_NE(clip, nullptr);
        EXPECT_GT(Peak(*clip, 1.0f, 3.0f), 0.1f) << "the greeting is spoken all the same";
    }
}

}  // namespace
