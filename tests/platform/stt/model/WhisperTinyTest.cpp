// The smallest Whisper model the hub serves, fetched by name, converted by us and run by
// whisper.cpp on sentences espeak-ng says.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include "platform/stt/SpeechInput.h"
#include "platform/stt/SpeechInputFiles.h"
#include "platform/stt/WhisperModel.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/SpokenSentences.h"
#include "tests/support/StepUntil.h"
#include "tests/support/WordErrorRate.h"

namespace platform::stt {
namespace {

constexpr const char* kRepo = "openai/whisper-tiny";

// The Prepare test goes to the hub; the others, run in parallel after it, read the cache only.
platform::models::HubSettings Hub(bool online = false) {
    auto settings = platform::models::HubSettings::FromEnvironment();
    // An offline setting from the environment wins even when the caller asks to go online.
    settings.offline = settings.offline || !online;
    return settings;
}

// Relies on kRepo being a well-formed reference, as the parse result is dereferenced without a
// check. The default is offline, so a caller other than the Prepare test gets an error if the
// model is not cached yet.
engine::Result<std::filesystem::path> TestModel(bool online = false) {
    platform::models::ModelHub hub(Hub(online));
    return SpeechInputFiles::Prepare(hub, *platform::llm::ModelReference::Parse(kRepo));
}

TEST(Prepare, FetchesAndConvertsTheTestModel) {
    auto model = TestModel(true);
    ASSERT_TRUE(model) << model.error().text;
    EXPECT_EQ(model->filename(), "ggml-model-f16.bin");
    // The converted file lies two levels below this folder, in a subfolder of its own.
    EXPECT_EQ(model->parent_path().parent_path().filename(), "companion-house");
}

TEST(WhisperTinyTest, HearsFiveSentencesWithAFifthOfTheWordsWrongAtMost) {
    auto file = TestModel();
    ASSERT_TRUE(file) << file.error().text;
    auto model = WhisperModel::Load(*file, 2);
    ASSERT_TRUE(model) << model.error().text;
    // Unlike the tiny generated model, this one has language tokens.
    EXPECT_TRUE((*model)->multilingual());
    // Errors are pooled over all sentences, so a short sentence with one bad word cannot fail the
    // test by itself. At 30 words in total, 6 edits would pass and 7 would not.
    std::size_t edits = 0, words = 0;
    for (const auto& sentence : testing_support::PlayerSentences()) {
        auto heard = (*model)->Transcribe(testing_support::Spoken16k(sentence), "en");
        ASSERT_TRUE(heard) << heard.error().text;
        std::cout << "said \"" << sentence << "\", heard \"" << *heard << "\"\n";
        edits += testing_support::WordEdits(sentence, *heard);
        words += testing_support::Words(sentence).size();
    }
    EXPECT_LE(static_cast<double>(edits) / static_cast<double>(words), 0.2) << edits << " of " << words << " words wrong";
}

class SpeechInputTest : public testing_support::EngineTest {};

// Through the game's recogniser: the model made ready on first use from the cache, the words
// of each recording delivered on the main thread, one recording after another.
TEST_F(SpeechInputTest, RecognisesOnItsWorkerAndAnswersOnTheMainThread) {
    // Built on an offline hub, so the recogniser has to find the model in the cache.
    auto downloads = std::make_shared<platform::models::ModelDownloads>(std::make_shared<platform::models::ModelHub>(Hub()));
    SpeechInputSettings settings;
    settings.model = kRepo;
    settings.threads = 2;
    SpeechInput input(settings, downloads);
    std::vector<engine::Result<std::string>> heard;
    const std::thread::id main = std::this_thread::get_id();
    // Once one answer arrives on another thread this stays false, whatever the later ones do.
    bool onMain = true;
    for (int i = 0; i < 2; ++i) {
        input.Recognize(testing_support::Spoken16k("Hello, how are you today"), [&](engine::Result<std::string> text) {
            onMain = onMain && std::this_thread::get_id() == main;
            heard.push_back(std::move(text));
        });
    }
    // The app has not been stepped since the two calls, so neither answer has been delivered and
    // both recordings still count.
    EXPECT_EQ(SpeechInput::InFlight(), 2);
    // The long limit covers making the model ready as well as both transcriptions.
    ASSERT_TRUE(testing_support::StepUntil(app(), [&] { return heard.size() == 2; }, 0, std::chrono::seconds(120)));
    EXPECT_TRUE(onMain);
    EXPECT_EQ(SpeechInput::InFlight(), 0);
    EXPECT_EQ(input.stage(), SpeechInput::Stage::Ready);
    for (const auto& text : heard) {
        ASSERT_TRUE(text) << text.error().text;
        // The sentence has five words, so 0.2 leaves room for one wrong word.
        EXPECT_LE(testing_support::WordErrorRate("Hello, how are you today", *text), 0.2) << *text;
    }
}

// A model that cannot be had says so in one line and is tried again by the next recording.
TEST_F(SpeechInputTest, AModelThatCannotBeHadSaysWhyAndIsTriedAgain) {
    auto downloads = std::make_shared<platform::models::ModelDownloads>(std::make_shared<platform::models::ModelHub>(Hub()));
    struct Case {
        std::string model;
        std::string message;
    };
    const Case cases[] = {
        {"openai/no-such-whisper", "is not downloaded and the model hub cannot be reached"},
        {(dataDir() / "missing.bin").string(), "cannot be used: no speech recognition model at"},
        {"", "is neither a model file nor a hub repository"},
    };
    for (const auto& c : cases) {
        SpeechInputSettings settings;
        settings.model = c.model;
        // One recogniser serves both attempts, so the second starts from the Failed stage the
        // first left behind.
        SpeechInput input(settings, downloads);
        for (int attempt = 0; attempt < 2; ++attempt) {
            // Declared inside the loop so that the second attempt has to deliver an answer of its
            // own.
            std::optional<engine::Result<std::string>> heard;
            // A tenth of a second at 16 kHz; the content does not matter, as the model is never
            // ready to hear it.
            input.Recognize(std::vector<float>(1600, 0.1f), [&](engine::Result<std::string> text) { heard = std::move(text); });
            ASSERT_TRUE(testing_support::StepUntil(app(), [&] { return heard.has_value(); }));
            ASSERT_FALSE(*heard) << c.model;
            EXPECT_NE(heard->error().text.find(c.message), std::string::npos) << heard->error().text;
            EXPECT_EQ(input.stage(), SpeechInput::Stage::Failed);
        }
    }
    // The count is shared by all recognisers, so this shows that none of the six failed recordings
    // is still held as pending.
    EXPECT_EQ(SpeechInput::InFlight(), 0);
}

}  // namespace
}  // namespace platform::stt
