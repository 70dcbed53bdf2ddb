/*
 * Drives the picture viewer in a small scene built by hand: it opens with a sprite, saves into a
 * recording gallery, reports through the question panel and folds shut. The fixture wires the
 * objects, and the tests call the viewer directly and step the engine so that its scaling can run.
 * What was saved is read from the gallery, what the player is told from the question panel. The
 * current gallery is shared state outside the fixture, so it is set and cleared around each test.
 * Further tests cover cutting a sprite out of its texture and opening the viewer from a chat
 * bubble.
 */
#include <gtest/gtest.h>

#include <ctime>
#include <memory>

#include "engine/core/GameObject.h"
#include "engine/core/Lifecycle.h"
#include "engine/core/Transform.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "platform/device/Gallery.h"
#include "src/conversation/ButtonViewImage.h"
#include "src/conversation/PanelViewImage.h"
#include "src/game/MenuGame.h"
#include "src/ui/PanelQuest.h"
#include "src/ui/PanelScale.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/RecordingGallery.h"

namespace {

using engine::GameObject;
using engine::RectTransform;
using engine::Sprite;
using engine::Texture2D;
using engine::Vector3;
using platform::device::Gallery;
using testing_support::RecordingGallery;
using Scripts::UI::ButtonViewImage;
using Scripts::UI::PanelViewImage;

// Builds a time point from local calendar values. As mktime reads them as local time, the expected
// file names hold in whatever time zone the tests run.
engine::Clock::TimePoint LocalMoment(int year, int month, int day, int hour, int minute, int second) {
    std::tm when{};
    // std::tm counts years from 1900 and months from 0, so March 2024 is stored as 124 and 2.
    when.tm_year = year - 1900;
    when.tm_mon = month - 1;
    when.tm_mday = day;
    when.tm_hour = hour;
    when.tm_min = minute;
    when.tm_sec = second;
    // A negative value lets mktime work out whether daylight saving applies. The zero left by the
    // initializer would claim standard time and could shift the hour on a summer date.
    when.tm_isdst = -1;
    return engine::Clock::TimePoint::clock::from_time_t(std::mktime(&when));
}

// Each pixel says where it is: red is x, green is y.
std::shared_ptr<Texture2D> Numbered(int width, int height) {
    auto texture = std::make_shared<Texture2D>(width, height);
    std::vector<engine::Color32> pixels;
    // Rows are the outer loop, so pixel (x, y) lies at index y * width + x. Coordinates are stored
    // in eight bits and would repeat from 256 on; the textures here stay far below that.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            pixels.emplace_back(static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y), 7, 255);
    texture->SetPixels32(pixels);
    return texture;
}

// The parent may be null, as for the bubble in the last test, which belongs to no canvas.
RectTransform* MakeRect(const char* name, engine::Transform* parent) {
    auto* rect = GameObject::Create(name, parent)->AddComponent<RectTransform>();
    rect->SetSizeDelta({300, 120});
    return rect;
}

// The viewer with its question panel, as scene 1 wires them, saving into a recording gallery.
class PanelViewImageTest : public testing_support::EngineTest {
protected:
    PanelViewImageTest() {
        Gallery::SetCurrent(&gallery);
        // Lives until the end of the constructor, so the creation of all objects and the wiring of
        // their fields fall inside it.
        engine::BuildScope scope;
        GameObject* canvas = GameObject::Create("Canvas");
        canvas->AddComponent<engine::Canvas>();

        RectTransform* questRect = MakeRect("panelQuest", canvas->transform());
        auto* questScale = questRect->gameObject()->AddComponent<Scripts::UI::PanelScale>();
        questScale->rectUI = questRect;
        quest = GameObject::Create("PanelQuest")->AddComponent<Scripts::UI::PanelQuest>();
        quest->panelQuest = questScale;
        quest->contentText = MakeRect("contentText", questRect)->gameObject()->AddComponent<engine::Text>();
        quest->okText = MakeRect("okText", questRect)->gameObject()->AddComponent<engine::Text>();
        quest->btnOk = MakeRect("btnOk", questRect)->gameObject()->AddComponent<engine::Button>();
        quest->BtnCancel = MakeRect("BtnCancel", questRect)->gameObject()->AddComponent<engine::Button>();

        GameObject* panel = MakeRect("panelImage", canvas->transform())->gameObject();
        // The viewer component sits on the outer panel, which is switched on and off, while the
        // inner rectUI is the part that scales. The tests check the two separately.
        viewer = panel->AddComponent<PanelViewImage>();
        viewer->rectUI = MakeRect("rectUI", panel->transform());
        viewer->imageContent = MakeRect("imageContent", viewer->rectUI.get())->gameObject()->AddComponent<engine::Image>();
        viewer->btnSaveImage = MakeRect("btnSaveImage", viewer->rectUI.get())->gameObject()->AddComponent<engine::Button>();
        // The viewer starts closed, so the tests can see OpenImage switch it on.
        panel->SetActive(false);

        menu = GameObject::Create("MenuGame")->AddComponent<Scripts::UI::MenuGame>();
        // Here the menu learns of the viewer. The bubble button in the last test is given a
        // picture but no viewer.
        menu->panelImage = viewer;
    }
    // Runs before the gallery member is destroyed, so the current gallery never points at a dead
    // object.
    ~PanelViewImageTest() override { Gallery::SetCurrent(nullptr); }

    bool SaveShown() const { return viewer->btnSaveImage->gameObject()->activeSelf(); }
    std::string Notice() const { return quest->contentText->text; }

    RecordingGallery gallery;
    Scripts::UI::PanelQuest* quest = nullptr;
    PanelViewImage* viewer = nullptr;
    Scripts::UI::MenuGame* menu = nullptr;
};

TEST_F(PanelViewImageTest, TheFileNameIsTheLocalTimeWithoutSeparators) {
    // The order is month, day, year, hour, minute, second, each padded with zeros: 03 02 2024 14
    // 05 09.
    EXPECT_EQ(PanelViewImage::FileName(LocalMoment(2024, 3, 2, 14, 5, 9)), "AI-03022024140509.jpg");
    EXPECT_EQ(PanelViewImage::FileName(LocalMoment(1999, 12, 31, 0, 0, 0)), "AI-12311999000000.jpg");
}

TEST_F(PanelViewImageTest, SaveHidesTheButtonUntilTheViewerIsOpenedAgain) {
    // The time is fixed first because the file name below is compared to the second. The steps
    // before the save must not carry the clock into the next one.
    SetClock(LocalMoment(2024, 3, 2, 14, 5, 9));
    Step();
    auto picture = Numbered(16, 16);
    viewer->OpenImage(Sprite::Create(picture));
    EXPECT_TRUE(viewer->gameObject()->activeSelf());
    EXPECT_EQ(viewer->rectUI->localScale(), Vector3(0, 1, 1)) << "it opens from a vertical line";
    EXPECT_TRUE(SaveShown());
    // Half a second is enough for the opening to run to its end; the same wait is used for
    // closing.
    StepSeconds(0.5f);
    EXPECT_EQ(viewer->rectUI->localScale(), Vector3::one);

    viewer->SaveImage();
    ASSERT_EQ(gallery.saved.size(), 1u);
    EXPECT_EQ(gallery.saved[0].album, "AI");
    EXPECT_EQ(gallery.saved[0].fileName, "AI-03022024140509.jpg");
    // Comparing pixels shows that the picture itself reached the gallery, not just a right name.
    EXPECT_EQ(gallery.saved[0].picture.GetPixels32(), picture->GetPixels32());
    EXPECT_FALSE(SaveShown());
    EXPECT_EQ(Notice(), "The image has been saved to the device.");
    EXPECT_EQ(quest->okText->text, "OK");

    viewer->Close();
    EXPECT_TRUE(viewer->gameObject()->activeSelf()) << "it folds away first";
    StepSeconds(0.5f);
    EXPECT_FALSE(viewer->gameObject()->activeSelf());

    viewer->OpenImage(Sprite::Create(picture));
    EXPECT_TRUE(SaveShown()) << "each opening may save once";
}

TEST_F(PanelViewImageTest, AFailedSaveSaysSoAndKeepsTheButtonForAnotherTry) {
    Step();
    viewer->OpenImage(Sprite::Create(Numbered(4, 4)));
    // The gallery fails every save until this is reset. The cause goes to the log, while the
    // player gets a general sentence.
    gallery.failWith = engine::Fail(engine::ErrorKind::Io, "no space left on the device");
    viewer->SaveImage();
    EXPECT_EQ(Notice(), "The image could not be saved.");
    EXPECT_EQ(quest->okText->text, "OK");
    // The notice asks nothing, so only the OK button is offered.
    EXPECT_FALSE(quest->BtnCancel->gameObject()->activeSelf());
    EXPECT_TRUE(SaveShown());
    EXPECT_TRUE(log().Contains(engine::LogLevel::Error, "no space left on the device"));

    gallery.failWith.reset();
    // The second try happens in the same opening, which works only because a failed save leaves
    // the button in place. One saved picture afterwards shows that the failed try recorded
    // nothing.
    viewer->SaveImage();
    EXPECT_EQ(gallery.saved.size(), 1u);
    EXPECT_FALSE(SaveShown());
    EXPECT_EQ(Notice(), "The image has been saved to the device.");
}

TEST_F(PanelViewImageTest, WithoutAGalleryNothingIsClaimed) {
    // Takes away the gallery the fixture installed. Its absence must look to the player like a
    // failed save: same notice, and the button stays.
    Gallery::SetCurrent(nullptr);
    Step();
    viewer->OpenImage(Sprite::Create(Numbered(4, 4)));
    viewer->SaveImage();
    EXPECT_EQ(Notice(), "The image could not be saved.");
    EXPECT_TRUE(SaveShown());
}

TEST_F(PanelViewImageTest, APartOfATextureGivesExactlyItsPixelsAndAWholeOneIsReturnedItself) {
    auto texture = Numbered(32, 16);
    auto whole = Sprite::Create(texture);
    // Equal pointers: a sprite that covers its texture costs no copy, so the caller shares the
    // texture with the sprite.
    EXPECT_EQ(PanelViewImage::ConvertSpriteToTexture(*whole), texture);

    auto part = Sprite::Create(texture, engine::Rect(5, 3, 10, 8));
    std::shared_ptr<Texture2D> copy = PanelViewImage::ConvertSpriteToTexture(*part);
    ASSERT_NE(copy, texture);
    ASSERT_EQ(copy->width(), 10);
    ASSERT_EQ(copy->height(), 8);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 10; ++x) {
            // The copy has rows of 10, so the index uses its own width, not the 32 of the source.
            // Its first pixel must read red 5, green 3, the corner of the cut, and its last red
            // 14, green 10.
            const engine::Color32 pixel = copy->GetPixels32()[static_cast<size_t>(y * 10 + x)];
            ASSERT_EQ(pixel.r, 5 + x);
            ASSERT_EQ(pixel.g, 3 + y);
        }

    // A fractional width cannot be copied whole; the texture itself is the fallback.
    auto fractional = Sprite::Create(texture, engine::Rect(2, 2, 9.5f, 4));
    EXPECT_EQ(PanelViewImage::ConvertSpriteToTexture(*fractional), texture);
}

TEST_F(PanelViewImageTest, TheBubbleButtonOpensTheViewerWithItsPicture) {
    Step();
    auto* bubble = MakeRect("textImage", nullptr)->gameObject()->AddComponent<engine::Image>();
    bubble->sprite = Sprite::Create(Numbered(8, 8));
    auto* open = bubble->gameObject()->AddComponent<ButtonViewImage>();
    open->image = bubble;
    open->Open();
    EXPECT_TRUE(viewer->gameObject()->activeSelf());
    // The viewer shows the very sprite of the bubble, not one made anew.
    EXPECT_EQ(viewer->imageContent->sprite, bubble->sprite);
}

}  // namespace
