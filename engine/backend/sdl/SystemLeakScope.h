#pragma once
// Keeps the leak checker of sanitizer builds to the game's own leaks. Mesa and SDL keep some
// allocations for the life of the process, partly on their own threads, and unload their code
// before the checker runs, so it could neither name nor tell them apart from the game's. A scope
// marks what the system libraries allocate while a window, context or device opens; KeepDriversLoaded
// pins the GL driver's libraries so their remaining allocations can be matched by name. Both do
// nothing unless the build uses AddressSanitizer.
namespace engine {

class SystemLeakScope {
public:
    SystemLeakScope();
    ~SystemLeakScope();
    SystemLeakScope(const SystemLeakScope&) = delete;
    SystemLeakScope& operator=(const SystemLeakScope&) = delete;

    // Call once a GL context exists: the driver libraries it loaded stay mapped until exit.
    static void KeepDriversLoaded();
};

}  // namespace engine
