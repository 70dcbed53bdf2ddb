/*
 * Builds the one-line label of a file, naming only non-main revisions.
 */
#include "platform/models/FileRef.h"

namespace platform::models {

std::string FileRef::Describe() const {
    std::string text = repo + "/" + file;
    if (revision != "main") text += "@" + revision;
    return text;
}

}  // namespace platform::models
