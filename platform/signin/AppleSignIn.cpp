/*
 * Reports Sign in with Apple as not supported on this platform.
 */
#include "platform/signin/AppleSignIn.h"

namespace platform::signin {

bool AppleSignIn::IsCurrentPlatformSupported() { return false; }

}  // namespace platform::signin
