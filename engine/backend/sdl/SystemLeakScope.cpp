#include "engine/backend/sdl/SystemLeakScope.h"

#if defined(__SANITIZE_ADDRESS__)
#include <dlfcn.h>
#include <link.h>

#include <sanitizer/lsan_interface.h>

#include <cstring>
#include <string>

namespace {

// The GL driver's libraries: KeepDriversLoaded pins them, and their allocations are left out.
constexpr const char* kDriverLibraries[] = {"_dri.so", "libgallium", "libLLVM", "libEGL_mesa", "libGLX_mesa", "libglapi"};

}  // namespace

// The leak checker reads this hook from the program at exit: one "leak:" line per library. The
// text is never freed, as static destructors may already have run when it is read.
extern "C" const char* __lsan_default_suppressions() {
    static const std::string* suppressions = [] {
        auto* lines = new std::string;
        for (const char* library : kDriverLibraries) *lines += std::string("leak:") + library + "\n";
        return lines;
    }();
    return suppressions->c_str();
}
#endif

namespace engine {

#if defined(__SANITIZE_ADDRESS__)
SystemLeakScope::SystemLeakScope() { __lsan_disable(); }
SystemLeakScope::~SystemLeakScope() { __lsan_enable(); }
#else
SystemLeakScope::SystemLeakScope() = default;
SystemLeakScope::~SystemLeakScope() = default;
#endif

void SystemLeakScope::KeepDriversLoaded() {
#if defined(__SANITIZE_ADDRESS__)
    dl_iterate_phdr(
        [](dl_phdr_info* info, std::size_t, void*) {
            const char* name = info->dlpi_name;
            if (!name || !*name) return 0;
            for (const char* driver : kDriverLibraries) {
                if (std::strstr(name, driver)) {
                    // Already loaded, so this only adds the flag that stops it from being unloaded.
                    dlopen(name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
                    break;
                }
            }
            return 0;
        },
        nullptr);
#endif
}

}  // namespace engine
