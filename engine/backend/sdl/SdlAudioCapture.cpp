/*
 * Feeds microphone samples into a caller's VoiceRecording. Open only checks that a capture device
 * exists; Start opens it if needed, names the recording and unpauses, and Stop reverses the last
 * two. The recording pointer is shared with SDL's audio thread, so it changes only under the
 * device lock, and the recording must outlive the matching Stop.
 */
#include "engine/backend/sdl/SdlAudioCapture.h"

#include <span>

#include <SDL.h>

#include "engine/backend/sdl/SdlAudioDevice.h"

namespace engine {

Result<std::unique_ptr<SdlAudioCapture>> SdlAudioCapture::Open() {
    std::unique_ptr<SdlAudioCapture> capture(new SdlAudioCapture());
    QuietenAlsa();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
        return Fail(ErrorKind::Unavailable, std::string("no microphone: SDL audio could not start: ") + SDL_GetError());
    // Set before the next check, so an early return still releases the subsystem through the
    // destructor.
    capture->subsystem_ = true;
    // SDL gives -1 when it cannot list devices, which counts as none here.
    if (SDL_GetNumAudioDevices(1) <= 0)
        return Fail(ErrorKind::Unavailable, std::string("no microphone found (audio driver ") +
                                                (SDL_GetCurrentAudioDriver() ? SDL_GetCurrentAudioDriver() : "none") + ")");
    const char* name = SDL_GetAudioDeviceName(0, 1);
    capture->name_ = name ? name : "default";
    return capture;
}

SdlAudioCapture::~SdlAudioCapture() {
    if (device_) SDL_CloseAudioDevice(device_);
    if (subsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

Result<void> SdlAudioCapture::OpenDevice() {
    if (device_) return {};
    SDL_AudioSpec want{};
    want.freq = VoiceRecording::kSampleRate;
    want.format = AUDIO_F32SYS;
    want.channels = 1;
    want.samples = 512;  // 32 ms: the meter moves smoothly
    want.callback = &SdlAudioCapture::Callback;
    want.userdata = this;
    SDL_AudioSpec have{};
    // Allowing no changes makes SDL convert, so Callback can assume mono floats. Failure leaves 0,
    // so a later Start tries again.
    device_ = SDL_OpenAudioDevice(nullptr, 1, &want, &have, 0);
    if (device_ == 0) return Fail(ErrorKind::Unavailable, std::string("the microphone will not open: ") + SDL_GetError());
    return {};
}

Result<void> SdlAudioCapture::Start(VoiceRecording& into) {
    if (auto opened = OpenDevice(); !opened) return opened;
    SDL_LockAudioDevice(device_);
    into_ = &into;
    SDL_UnlockAudioDevice(device_);
    // Unpaused last, so the first block already has a destination.
    SDL_PauseAudioDevice(device_, 0);
    return {};
}

void SdlAudioCapture::Stop() {
    if (!device_) return;  // never started
    SDL_PauseAudioDevice(device_, 1);
    // The lock waits for a callback in progress, so the recording is not written after this.
    SDL_LockAudioDevice(device_);
    into_ = nullptr;
    SDL_UnlockAudioDevice(device_);
}

void SdlAudioCapture::Callback(void* self, unsigned char* stream, int length) {
    auto* capture = static_cast<SdlAudioCapture*>(self);
    if (!capture->into_) return;
    const auto* samples = reinterpret_cast<const float*>(stream);
    // The length is in bytes: 2048 make 512 samples.
    capture->into_->Append(std::span<const float>(samples, static_cast<std::size_t>(length) / sizeof(float)));
}

}  // namespace engine
