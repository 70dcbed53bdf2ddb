#pragma once
// The process-wide side of llama.cpp: its one-time initialisation and its log. llama.cpp's
// progress chatter is dropped; its warnings and errors become our warning lines, and the last
// first error of the calling thread is kept so that a failed load can say why in its own message.
#include <string>

namespace platform::llm {

class LlamaBackend {
public:
    // Initialises llama.cpp once per process; safe from any thread.
    static void Ensure();
    // The first error llama.cpp logged on this thread since the last call (empty when none).
    static std::string TakeLastError();
};

}  // namespace platform::llm
