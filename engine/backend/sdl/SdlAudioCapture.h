#pragma once
// The default microphone through SDL's capture device, opened at 16 kHz mono float (SDL
// converts from whatever the device records). The device is opened at the first Start, not
// before (a game that never records never holds the microphone open, and starts and quits the
// quicker for it), and stays paused between presses; SDL's capture thread appends to the
// recording that Start names. Owns the device and its reference on the SDL audio subsystem.
#include <memory>
#include <string>

#include "engine/audio/AudioCapture.h"

namespace engine {

class SdlAudioCapture : public AudioCapture {
public:
    // Says why (kind Unavailable) when there is no capture device; one that will not open says
    // so at Start.
    static Result<std::unique_ptr<SdlAudioCapture>> Open();
    ~SdlAudioCapture() override;
    SdlAudioCapture(const SdlAudioCapture&) = delete;
    SdlAudioCapture& operator=(const SdlAudioCapture&) = delete;

    std::string unavailableReason() const override { return {}; }
    Result<void> Start(VoiceRecording& into) override;
    void Stop() override;

    // The name SDL gives the default capture device.
    const std::string& deviceName() const { return name_; }

private:
    SdlAudioCapture() = default;
    Result<void> OpenDevice();
    static void Callback(void* self, unsigned char* stream, int length);

    unsigned device_ = 0;
    bool subsystem_ = false;
    std::string name_;
    VoiceRecording* into_ = nullptr;  // guarded by SDL's device lock
};

}  // namespace engine
