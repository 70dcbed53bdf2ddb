#pragma once
// One chat bubble: the message it shows, its text (typed out for the other side's replies), its
// time line and, in the picture template, the picture. The labels, image and layout element are
// parts of the bubble template it refers to; it owns only the message.
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/Text.h"
#include "src/conversation/ChatData.h"

namespace Varnel {

class MessageText : public engine::Cloneable<MessageText> {
public:
    static constexpr float kTypeSeconds = 3.0f;
    static constexpr size_t kFitLength = 25;
    static constexpr float kFittedWidth = 600.0f;

    ChatData chatData;

    // Template settings; a template has a plain or a rich label for its text (either may be unset).
    engine::Ref<engine::Text> textLegacy;
    engine::Ref<engine::Text> text;
    engine::Ref<engine::Image> textImage;
    engine::Ref<engine::Text> textTime;
    engine::Ref<engine::LayoutElement> layoutElement;
    engine::Ref<engine::Image> backgroundChat;

    // Shows t at once, or (anim) types it out over 3 seconds with the time line hidden until the
    // text is complete. Markup tags appear whole, never letter by letter.
    void SetText(const std::string& t, bool anim);
    // Writes the time line from a stored time text: "HH:mm" today, "HH:mm, dd/MM" on another day
    // of this year, "HH:mm, dd/MM/yyyy" for another year. A text that does not read as a date in
    // the device culture leaves the template's time line.
    void SetTime(const std::string& timeMessage);
    // A text longer than 25 characters widens the bubble to 600; shorter ones keep the template's.
    void Fitter(const std::string& t);
    // Keeps the background's red, green and blue.
    void SetBackgroundAlpha(float alpha);

    // The label SetText writes to: the plain one when set, else the rich one, else none.
    engine::Text* label() const;
};

}  // namespace Varnel
