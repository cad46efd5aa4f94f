#include "engine/platform/SdlAudio.h"

#include <string>

#include "engine/audio/Audio.h"
#include "engine/base/Log.h"

namespace engine {

namespace {
constexpr double kAheadSeconds = 0.05;
}

bool SdlAudio::Open() {
    if (device_) return true;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Debug::LogWarning(std::string("no audio device, sound is off: ") + SDL_GetError());
        return false;
    }
    subsystem_ = true;
    SDL_AudioSpec want{};
    want.freq = 44100;
    want.format = AUDIO_F32SYS;
    want.channels = 1;  // the mixer's clips are mono; SDL spreads it to the device's channels
    want.samples = 512;
    want.callback = nullptr;  // queued from the main thread
    SDL_AudioSpec have{};
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (!device_) {
        Debug::LogWarning(std::string("no audio device, sound is off: ") + SDL_GetError());
        Close();
        return false;
    }
    rate_ = have.freq > 0 ? have.freq : 44100;
    SDL_PauseAudioDevice(device_, 0);
    return true;
}

void SdlAudio::Close() {
    if (device_) SDL_CloseAudioDevice(device_);
    device_ = 0;
    if (subsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    subsystem_ = false;
}

void SdlAudio::Feed() {
    if (!device_) return;
    const int queued = static_cast<int>(SDL_GetQueuedAudioSize(device_) / sizeof(float));
    const int wanted = static_cast<int>(rate_ * kAheadSeconds);
    if (queued >= wanted) return;
    const int frames = wanted - queued;
    buffer_.resize(static_cast<std::size_t>(frames));
    Mixer::Mix(buffer_.data(), frames, rate_);
    if (SDL_QueueAudio(device_, buffer_.data(), static_cast<Uint32>(frames * sizeof(float))) != 0 && !warned_) {
        warned_ = true;
        Debug::LogWarning(std::string("audio: cannot queue sound: ") + SDL_GetError());
    }
}

}  // namespace engine
