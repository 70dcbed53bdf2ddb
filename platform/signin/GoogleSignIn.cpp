/*
 * Holds the current sign-in client in an atomic pointer that starts null and owns nothing.
 */
#include "platform/signin/GoogleSignIn.h"

#include <atomic>

namespace platform::signin {
namespace {
std::atomic<GoogleSignIn*> current{nullptr};
}  // namespace

GoogleSignIn* GoogleSignIn::Current() { return current.load(); }
void GoogleSignIn::SetCurrent(GoogleSignIn* client) { current.store(client); }

}  // namespace platform::signin
