#pragma once
// One ONNX model loaded into ONNX Runtime (through its C API) and run on the CPU. It owns the
// native session; the runtime's process-wide environment is made at the first load and kept for
// the life of the process. Run calls on one session must not overlap (the neural voice runs its
// sessions on one worker thread); loading and running never throw, failures come back as text.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Result.h"

struct OrtSession;

namespace platform::speech {

class OnnxSession {
public:
    // An input of a run: a named tensor of 64-bit integers or of floats with its shape.
    struct Input {
        std::string name;
        std::vector<std::int64_t> shape;
        std::vector<std::int64_t> integers;  // used when floats is empty
        std::vector<float> floats;
    };

    // Builds a session from the bytes of an .onnx file. `threads` is the runtime's intra-op thread
    // count (at least 1). Fails (kind Invalid) when the bytes are not a model the runtime reads.
    static engine::Result<std::unique_ptr<OnnxSession>> Load(const std::vector<std::uint8_t>& model, int threads);
    // The same from an .onnx file, which the runtime reads itself (without a copy of the file in
    // memory beside the one it keeps).
    static engine::Result<std::unique_ptr<OnnxSession>> LoadFile(const std::filesystem::path& model, int threads);
    ~OnnxSession();
    OnnxSession(const OnnxSession&) = delete;
    OnnxSession& operator=(const OnnxSession&) = delete;

    const std::vector<std::string>& inputNames() const { return inputNames_; }
    const std::vector<std::string>& outputNames() const { return outputNames_; }
    bool HasInput(const std::string& name) const;

    // Runs the model and gives back its first output as floats (any shape, flattened).
    engine::Result<std::vector<float>> Run(const std::vector<Input>& inputs) const;

    // The version of the runtime library that was loaded ("1.24.1").
    static std::string RuntimeVersion();

private:
    OnnxSession() = default;
    // Builds the session with the runtime's options; `create` makes it from the model's source.
    template <class Create>
    static engine::Result<std::unique_ptr<OnnxSession>> Build(int threads, Create create);
    OrtSession* session_ = nullptr;
    std::vector<std::string> inputNames_;
    std::vector<std::string> outputNames_;
};

}  // namespace platform::speech
