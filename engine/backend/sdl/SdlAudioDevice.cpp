#include "engine/backend/sdl/SdlAudioDevice.h"

#include <dlfcn.h>

#include <SDL.h>

#include "engine/audio/Mixer.h"

namespace engine {
namespace {

void IgnoreAlsaMessage(const char*, int, const char*, int, const char*, ...) {}

}  // namespace

// ALSA writes its own lines ("ALSA lib confmisc.c:855:(parse_card) cannot find card '0'", eight of
// them) straight to standard error when a machine has no sound card; the reason also reaches
// SDL_GetError, which is what the player is told. The handler is set in the same copy of the
// library SDL loads for itself, which stays loaded for the life of the process.
void QuietenAlsa() {
    static const bool done = [] {
        void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_GLOBAL);
        if (!alsa) return true;  // no ALSA here: nothing to quieten
        using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
        using SetHandler = int (*)(Handler);
        if (auto set = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler"))) set(&IgnoreAlsaMessage);
        return true;
    }();
    (void)done;
}

Result<std::unique_ptr<SdlAudioDevice>> SdlAudioDevice::Open(Mixer& mixer) {
    std::unique_ptr<SdlAudioDevice> device(new SdlAudioDevice(mixer));
    QuietenAlsa();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        return Fail(ErrorKind::Unavailable, std::string("SDL audio could not start: ") + SDL_GetError());
    }
    device->subsystem_ = true;
    SDL_AudioSpec want{};
    want.freq = mixer.sampleRate();
    want.format = AUDIO_F32SYS;
    want.channels = static_cast<Uint8>(mixer.channels());
    // About 21 ms at 48 kHz: short enough for lip sync, long enough not to starve.
    want.samples = 1024;
    want.callback = &SdlAudioDevice::Callback;
    want.userdata = device.get();
    SDL_AudioSpec have{};
    // No changes allowed: SDL converts to the device's format, so the callback always gets the
    // mixer's own layout.
    device->device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device->device_ == 0) {
        return Fail(ErrorKind::Unavailable, std::string("no audio device: ") + SDL_GetError());
    }
    const char* driver = SDL_GetCurrentAudioDriver();
    device->driver_ = driver ? driver : "?";
    device->sampleRate_ = have.freq;
    device->channels_ = have.channels;
    SDL_PauseAudioDevice(device->device_, 0);
    return device;
}

SdlAudioDevice::~SdlAudioDevice() {
    // Closing waits for a callback in progress, so the mixer is never used after this.
    if (device_) SDL_CloseAudioDevice(device_);
    if (subsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudioDevice::Callback(void* self, unsigned char* stream, int length) {
    auto* device = static_cast<SdlAudioDevice*>(self);
    const int channels = device->mixer_.channels();
    const std::size_t frames = static_cast<std::size_t>(length) / (sizeof(float) * static_cast<std::size_t>(channels));
    device->mixer_.Mix(reinterpret_cast<float*>(stream), frames);
}

}  // namespace engine
