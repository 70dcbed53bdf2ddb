#pragma once
// The process's FreeType library handle. Every FontFace keeps it alive, so faces held by static
// objects are still closed before the library.
#include <memory>
#include <mutex>

namespace engine {

class FreeTypeLibrary {
public:
    static std::shared_ptr<FreeTypeLibrary> Get();
    ~FreeTypeLibrary();
    FreeTypeLibrary(const FreeTypeLibrary&) = delete;
    FreeTypeLibrary& operator=(const FreeTypeLibrary&) = delete;

    void* handle() const { return library_; }  // FT_Library, null when FreeType failed to start
    std::mutex& mutex() { return mutex_; }

private:
    FreeTypeLibrary();
    void* library_ = nullptr;
    std::mutex mutex_;
};

}  // namespace engine
