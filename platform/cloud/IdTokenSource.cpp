/*
 * Holds the program-wide token source as a plain pointer, null until set and not owned.
 */
#include "platform/cloud/IdTokenSource.h"

namespace platform::cloud {

namespace {
IdTokenSource* current = nullptr;
}  // namespace

IdTokenSource* IdTokenSource::Current() { return current; }
void IdTokenSource::SetCurrent(IdTokenSource* source) { current = source; }

}  // namespace platform::cloud
