/*
 * Loads an ONNX model through ONNX Runtime's C API and runs it on buffers the caller supplies.
 * Load and LoadFile differ just in the call that creates the native session; both hand it to
 * Build, which prepares the shared environment and the options, creates the session and records
 * the input and output names. Run wraps the inputs as tensors, asks for the first output and
 * copies it out. Status results go through Take, which turns them into text and frees them, while
 * Owned releases native objects on early returns.
 */
#include "platform/speech/OnnxSession.h"

#include <onnxruntime_c_api.h>

#include <algorithm>
#include <mutex>

namespace platform::speech {
namespace {

// GetApi gives null when the loaded library is older than the headers. Environment tests for that,
// so it has to come before any other use of the table, and Build calls it first.
const OrtApi* Api() {
    static const OrtApi* api = OrtGetApiBase()->GetApi(ORT_API_VERSION);
    return api;
}

// The text of a failed call, and the status freed; empty when the call succeeded.
std::string Take(OrtStatus* status) {
    if (!status) return {};
    // The message belongs to the status, so it is copied before the status is released.
    std::string text = Api()->GetErrorMessage(status);
    Api()->ReleaseStatus(status);
    // Callers read an empty text as success, so a failure without a message needs words of its
    // own.
    return text.empty() ? std::string("ONNX Runtime failed without a message") : text;
}

// The process's one environment. Deliberately never released: sessions of worker threads may
// outlive any owner we could give it, and the runtime keeps its own global state anyway.
engine::Result<OrtEnv*> Environment() {
    static std::mutex mutex;
    static OrtEnv* env = nullptr;
    // Threads loading at the same moment wait here, so one environment is created and shared.
    std::lock_guard lock(mutex);
    if (env) return env;
    if (!Api()) return engine::Fail(engine::ErrorKind::Unavailable, "ONNX Runtime does not offer the C API this game was built with");
    if (auto error = Take(Api()->CreateEnv(ORT_LOGGING_LEVEL_ERROR, "companion-house", &env)); !error.empty()) {
        // A failed start is not remembered: `env` stays null and the next load tries again.
        env = nullptr;
        return engine::Fail(engine::ErrorKind::Unavailable, "ONNX Runtime could not start: " + error);
    }
    return env;
}

// Releases a native object at the end of its scope, or does nothing if it was never created. An
// Owned must not be copied, since both copies would release the same pointer. The small Free
// functions below exist because the runtime's release calls are pointers in a table filled at run
// time, which cannot be template arguments.
template <class T, void (*Release)(T*)>
struct Owned {
    T* p = nullptr;
    ~Owned() {
        if (p) Release(p);
    }
};
void FreeOptions(OrtSessionOptions* o) { Api()->ReleaseSessionOptions(o); }
void FreeValue(OrtValue* v) { Api()->ReleaseValue(v); }
void FreeMemoryInfo(OrtMemoryInfo* m) { Api()->ReleaseMemoryInfo(m); }
void FreeShape(OrtTensorTypeAndShapeInfo* s) { Api()->ReleaseTensorTypeAndShapeInfo(s); }

// Names come back in the model's own order, so the first output name is the model's first output.
engine::Result<std::vector<std::string>> Names(OrtSession* session, bool inputs) {
    OrtAllocator* allocator = nullptr;
    if (auto e = Take(Api()->GetAllocatorWithDefaultOptions(&allocator)); !e.empty()) return engine::Fail(engine::ErrorKind::Unavailable, e);
    std::size_t count = 0;
    auto e = Take(inputs ? Api()->SessionGetInputCount(session, &count) : Api()->SessionGetOutputCount(session, &count));
    if (!e.empty()) return engine::Fail(engine::ErrorKind::Invalid, e);
    std::vector<std::string> names;
    for (std::size_t i = 0; i < count; ++i) {
        char* name = nullptr;
        e = Take(inputs ? Api()->SessionGetInputName(session, i, allocator, &name)
                        : Api()->SessionGetOutputName(session, i, allocator, &name));
        if (!e.empty()) return engine::Fail(engine::ErrorKind::Invalid, e);
        // The runtime allocated this name for the caller: it is copied, then handed back to the
        // same allocator.
        names.emplace_back(name);
        (void)Take(Api()->AllocatorFree(allocator, name));
    }
    return names;
}

}  // namespace

std::string OnnxSession::RuntimeVersion() { return OrtGetApiBase()->GetVersionString(); }

// `create` receives the environment, the options and the slot for the new session, and returns the
// runtime's status. The options are released when Build returns, on success as well as on failure.
template <class Create>
engine::Result<std::unique_ptr<OnnxSession>> OnnxSession::Build(int threads, Create create) {
    auto env = Environment();
    if (!env) return env.error();
    Owned<OrtSessionOptions, FreeOptions> options;
    std::string error = Take(Api()->CreateSessionOptions(&options.p));
    // Each step runs just while `error` is empty, so the first failure is kept and the rest are
    // skipped. A thread count of 0 would let the runtime choose for itself, hence the lower bound
    // of 1.
    if (error.empty()) error = Take(Api()->SetIntraOpNumThreads(options.p, std::max(threads, 1)));
    if (error.empty()) error = Take(Api()->SetInterOpNumThreads(options.p, 1));
    if (error.empty()) error = Take(Api()->SetSessionGraphOptimizationLevel(options.p, ORT_ENABLE_ALL));
    // Between lines the runtime's threads sleep instead of spinning, so an idle voice costs no CPU
    // that the frame loop could use.
    if (error.empty()) error = Take(Api()->AddSessionConfigEntry(options.p, "session.intra_op.allow_spinning", "0"));
    if (!error.empty()) return engine::Fail(engine::ErrorKind::Unavailable, "ONNX Runtime options: " + error);

    // Plain new, because std::make_unique cannot reach the private constructor. From here on the
    // destructor releases the session if a later step returns early.
    std::unique_ptr<OnnxSession> out(new OnnxSession());
    error = Take(create(*env, options.p, &out->session_));
    if (!error.empty()) {
        // Null tells the destructor that there is nothing to release.
        out->session_ = nullptr;
        return engine::Fail(engine::ErrorKind::Invalid, "not a model ONNX Runtime can load: " + error);
    }
    auto inputs = Names(out->session_, true);
    if (!inputs) return inputs.error();
    auto outputs = Names(out->session_, false);
    if (!outputs) return outputs.error();
    // Run takes outputNames_.front(), which needs at least one name.
    if (outputs->empty()) return engine::Fail(engine::ErrorKind::Invalid, "the model has no output");
    out->inputNames_ = std::move(inputs).value();
    out->outputNames_ = std::move(outputs).value();
    return out;
}

// The bytes are borrowed by reference, which is enough because Build calls the lambda before it
// returns.
engine::Result<std::unique_ptr<OnnxSession>> OnnxSession::Load(const std::vector<std::uint8_t>& model, int threads) {
    if (model.empty()) return engine::Fail(engine::ErrorKind::Invalid, "the model is empty");
    return Build(threads, [&model](OrtEnv* env, OrtSessionOptions* options, OrtSession** session) {
        return Api()->CreateSessionFromArray(env, model.data(), model.size(), options, session);
    });
}

engine::Result<std::unique_ptr<OnnxSession>> OnnxSession::LoadFile(const std::filesystem::path& model, int threads) {
    std::error_code ec;
    // The error_code overloads keep these checks from throwing. If the size cannot be read,
    // file_size returns the largest value, not 0, so loading goes on and the runtime reports the
    // problem.
    if (!std::filesystem::is_regular_file(model, ec)) return engine::Fail(engine::ErrorKind::NotFound, model.string() + " is not there");
    if (std::filesystem::file_size(model, ec) == 0) return engine::Fail(engine::ErrorKind::Invalid, "the model is empty");
    // A named copy, so that the pointer from c_str() stays valid while the session is created.
    const std::string path = model.string();
    return Build(threads, [&path](OrtEnv* env, OrtSessionOptions* options, OrtSession** session) {
        return Api()->CreateSession(env, path.c_str(), options, session);
    });
}

OnnxSession::~OnnxSession() {
    if (session_) Api()->ReleaseSession(session_);
}

bool OnnxSession::HasInput(const std::string& name) const {
    return std::find(inputNames_.begin(), inputNames_.end(), name) != inputNames_.end();
}

// Inputs are matched to the model by name, so their order in the list does not matter. A failure
// at any step returns its text, and the Owned objects release what was made so far.
engine::Result<std::vector<float>> OnnxSession::Run(const std::vector<Input>& inputs) const {
    Owned<OrtMemoryInfo, FreeMemoryInfo> memory;
    if (auto e = Take(Api()->CreateCpuMemoryInfo(OrtArenaAllocator, OrtMemTypeDefault, &memory.p)); !e.empty())
        return engine::Fail(engine::ErrorKind::Unavailable, e);

    // The tensors borrow the inputs' buffers, which outlive the run.
    std::vector<Owned<OrtValue, FreeValue>> values(inputs.size());
    std::vector<const OrtValue*> valuePointers;
    std::vector<const char*> names;
    for (std::size_t i = 0; i < inputs.size(); ++i) {
        const Input& in = inputs[i];
        // Floats win if both lists are filled; if both are empty the input becomes an integer
        // tensor of 0 bytes.
        const bool floats = !in.floats.empty();
        // The C API takes a pointer to mutable data even for an input, so the const has to be cast
        // away.
        void* data = floats ? const_cast<float*>(in.floats.data()) : static_cast<void*>(const_cast<std::int64_t*>(in.integers.data()));
        // The size is in bytes, not elements: 7 ids with shape {1, 7} are 56 bytes.
        const std::size_t bytes = floats ? in.floats.size() * sizeof(float) : in.integers.size() * sizeof(std::int64_t);
        const auto type = floats ? ONNX_TENSOR_ELEMENT_DATA_TYPE_FLOAT : ONNX_TENSOR_ELEMENT_DATA_TYPE_INT64;
        auto e = Take(Api()->CreateTensorWithDataAsOrtValue(memory.p, data, bytes, in.shape.data(), in.shape.size(), type,
                                                            &values[i].p));
        if (!e.empty()) return engine::Fail(engine::ErrorKind::Invalid, "input \"" + in.name + "\": " + e);
        // The two lists run in parallel: the name at index i belongs to the tensor at index i.
        valuePointers.push_back(values[i].p);
        names.push_back(in.name.c_str());
    }
    const char* outputName = outputNames_.front().c_str();
    Owned<OrtValue, FreeValue> output;
    // `output.p` is null going in, which makes the runtime allocate the tensor itself, as its size
    // need not be known beforehand. The null second argument means default run options.
    if (auto e = Take(Api()->Run(session_, nullptr, names.data(), valuePointers.data(), valuePointers.size(), &outputName, 1,
                                 &output.p));
        !e.empty()) {
        return engine::Fail(engine::ErrorKind::Invalid, "the model could not run: " + e);
    }
    Owned<OrtTensorTypeAndShapeInfo, FreeShape> shape;
    if (auto e = Take(Api()->GetTensorTypeAndShape(output.p, &shape.p)); !e.empty()) return engine::Fail(engine::ErrorKind::Invalid, e);
    ONNXTensorElementDataType type{};
    std::size_t count = 0;
    std::string e = Take(Api()->GetTensorElementType(shape.p, &type));
    // The count is the product of the dimensions: a {1, 1, 1, 4096} output gives 4096 floats.
    if (e.empty()) e = Take(Api()->GetTensorShapeElementCount(shape.p, &count));
    if (!e.empty()) return engine::Fail(engine::ErrorKind::Invalid, e);
    // This has to come before the data is read, because the pointer below is taken as float
    // without a conversion.
    if (type != ONNX_TENSOR_ELEMENT_DATA_TYPE_FLOAT) return engine::Fail(engine::ErrorKind::Invalid, "the model's output is not float");
    float* data = nullptr;
    if (auto e2 = Take(Api()->GetTensorMutableData(output.p, reinterpret_cast<void**>(&data))); !e2.empty())
        return engine::Fail(engine::ErrorKind::Invalid, e2);
    // Copied out because the tensor, and the memory `data` points to, is released when `output`
    // leaves scope.
    return std::vector<float>(data, data + count);
}

}  // namespace platform::speech
