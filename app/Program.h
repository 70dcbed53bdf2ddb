#pragma once
// The program: parses the command line, sets up the folders, log and settings store, registers
// the scenes and runs the frame loop with the headless or the window backend.
namespace app {

int Main(int argc, const char* const* argv);

}  // namespace app
