/*
 * Hashes the given text and compares it with a snapshot's stored hashes, where 0 means absent, so
 * an empty snapshot matches nothing.
 */
#include "engine/animation/AnimatorStateInfo.h"

#include "engine/animation/Animator.h"

namespace engine {

bool AnimatorStateInfo::IsName(std::string_view name) const {
    if (fullPathHash == 0 && shortNameHash == 0) return false;
    const int hash = Animator::StringToHash(name);
    return hash == shortNameHash || hash == fullPathHash;
}

bool AnimatorStateInfo::IsTag(std::string_view tag) const {
    return tagHash != 0 && Animator::StringToHash(tag) == tagHash;
}

}  // namespace engine
