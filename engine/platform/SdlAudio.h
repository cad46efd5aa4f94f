#pragma once
#include <SDL.h>

#include <vector>

namespace engine {

// The audio device, fed from the main thread: each frame tops the device's queue up to about
// 50 ms of sound from the mixer, so the mixer never runs on another thread and needs no lock.
class SdlAudio {
public:
    // False (with a warning) when there is no device; the caller then advances the mixer itself.
    bool Open();
    void Close();
    bool open() const { return device_ != 0; }
    void Feed();

private:
    SDL_AudioDeviceID device_ = 0;
    bool subsystem_ = false;
    bool warned_ = false;
    int rate_ = 44100;
    std::vector<float> buffer_;
};

}  // namespace engine
