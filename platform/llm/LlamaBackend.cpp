#include "platform/llm/LlamaBackend.h"

#include <mutex>

#include <llama.h>

#include "engine/core/Log.h"

namespace platform::llm {

namespace {

thread_local std::string lastError;
thread_local std::string partialLine;
thread_local ggml_log_level partialLevel = GGML_LOG_LEVEL_NONE;

void Emit(ggml_log_level level, std::string line) {
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
    if (line.empty()) return;
    // The first error says what went wrong; the ones after it say what gave up because of it.
    if (level == GGML_LOG_LEVEL_ERROR && lastError.empty()) lastError = line;
    engine::LogWarning("ggml: " + line);
}

}  // namespace

// A line comes in parts (GGML_LOG_LEVEL_CONT continues the one before).
void LlamaBackend::Forward(ggml_log_level level, const char* text, void*) {
    if (text == nullptr) return;
    if (level != GGML_LOG_LEVEL_CONT) {
        if (!partialLine.empty()) Emit(partialLevel, std::move(partialLine));
        partialLine.clear();
        partialLevel = level;
    }
    if (partialLevel != GGML_LOG_LEVEL_ERROR && partialLevel != GGML_LOG_LEVEL_WARN) return;
    partialLine += text;
    if (!partialLine.empty() && partialLine.back() == '\n') {
        Emit(partialLevel, std::move(partialLine));
        partialLine.clear();
    }
}

void LlamaBackend::Ensure() {
    static std::once_flag once;
    std::call_once(once, [] {
        llama_log_set(Forward, nullptr);
        llama_backend_init();
    });
}

std::string LlamaBackend::TakeLastError() {
    std::string error = std::move(lastError);
    lastError.clear();
    return error;
}

}  // namespace platform::llm
