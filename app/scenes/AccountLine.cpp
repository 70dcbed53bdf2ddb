/*
 * Prefers the display name, falls back on the email when that is empty, and blanks the label when
 * no manager, user or name is there.
 */
#include "app/scenes/AccountLine.h"

#include <string>

#include "src/cloud/FirebaseAuth.h"

namespace app {

void AccountLine::OnEnable() {
    if (!label) return;
    const varnel::Cloud::FirebaseAuth* auth = varnel::Cloud::FirebaseAuth::instance.get();
    const auto* user = auth && auth->USER() ? &*auth->USER() : nullptr;
    std::string name;
    if (user) name = !user->displayName.empty() ? user->displayName : user->email;
    label->text = name.empty() ? std::string() : "Signed in as " + name;
}

}  // namespace app
