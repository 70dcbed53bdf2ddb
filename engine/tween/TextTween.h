#pragma once
// Types a label's text out over time: the first characters of the new text replace the label's
// earlier text from the left, one UTF-8 character at a time (a multi-byte character is never cut).
// With rich text on, markup tags are copied whole as they are reached and never count as typed.
#include <functional>
#include <string>
#include <string_view>

#include "engine/tween/Tween.h"

namespace engine {

class TextTween : public Tween {
public:
    using Getter = std::function<std::string()>;
    using Setter = std::function<void(const std::string&)>;

    // getter may be empty: the text then types into an empty label.
    TextTween(Object* target, Getter getter, Setter setter, std::string text, float duration, bool richText,
              Ease ease);

    const std::string& endText() const { return end_; }

    // The text shown at eased progress p, from the earlier text to the new one. Exposed so the
    // exact shape of a frame can be checked without a label.
    static std::string Compose(std::string_view from, std::string_view to, float p, bool richText);

protected:
    void CaptureStart() override;
    void Apply(float p) override;
    void ReleaseAccessors() override;

private:
    Getter getter_;
    Setter setter_;
    std::string start_;
    std::string end_;
    bool richText_;
};

}  // namespace engine
