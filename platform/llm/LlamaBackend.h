#pragma once
// The process-wide side of llama.cpp: its one-time initialisation and ggml's log. ggml's
// progress chatter is dropped; its warnings and errors become our warning lines, and the last
// first error of the calling thread is kept so that a failed load can say why in its own message.
#include <string>

#include <ggml.h>

namespace platform::llm {

class LlamaBackend {
public:
    // Initialises llama.cpp once per process; safe from any thread.
    static void Ensure();
    // The first error llama.cpp logged on this thread since the last call (empty when none).
    static std::string TakeLastError();
    // The one log callback for ggml and every library on it: llama.cpp and whisper.cpp share one
    // ggml, whose callback is process-wide, so both hand it this same sink (the first error of a
    // thread is then kept whichever of them set the callback last).
    static void Forward(ggml_log_level level, const char* text, void* userData);
};

}  // namespace platform::llm
