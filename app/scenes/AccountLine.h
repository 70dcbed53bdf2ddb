#pragma once
// The line naming the account the player signed in with ("Signed in as ..."), filled from the
// sign-in manager each time it is shown. Guests have no such name, so the coins component hides
// the line for them. It owns nothing; the label is the scene's.
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/ui/Text.h"

namespace app {

class AccountLine : public engine::Cloneable<AccountLine> {
public:
    engine::Ref<engine::Text> label;

    void OnEnable() override;
};

}  // namespace app
