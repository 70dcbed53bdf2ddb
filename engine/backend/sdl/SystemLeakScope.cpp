#include "engine/backend/sdl/SystemLeakScope.h"

#if defined(__SANITIZE_ADDRESS__)
#include <dlfcn.h>
#include <link.h>

#include <sanitizer/lsan_interface.h>

#include <cstring>

// The leak checker reads this hook from the program at exit. The names are the GL driver's
// libraries that KeepDriversLoaded pins.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:_dri.so\n"
           "leak:libgallium\n"
           "leak:libLLVM\n"
           "leak:libEGL_mesa\n"
           "leak:libGLX_mesa\n"
           "leak:libglapi\n";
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
            static const char* const kDrivers[] = {"_dri.so", "libgallium", "libLLVM", "libEGL_mesa", "libGLX_mesa",
                                                   "libglapi"};
            for (const char* driver : kDrivers) {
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
