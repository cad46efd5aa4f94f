#include "engine/platform/SdlAudio.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <optional>
#include <string>

#include "engine/audio/Audio.h"
#include "engine/base/Log.h"
#include "engine/frame/Application.h"

namespace engine {

namespace {
constexpr double kAheadSeconds = 0.05;

// Sound drivers probing for a device print their own lines on stderr (ALSA prints eight when
// there is no sound card); our one warning says it all, so they are silenced while SDL opens it.
class QuietStderr {
public:
    QuietStderr() {
        if (Application::verbose) return;
        std::fflush(stderr);
        saved_ = dup(STDERR_FILENO);
        const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (saved_ < 0 || null < 0 || dup2(null, STDERR_FILENO) < 0) Restore();
        if (null >= 0) close(null);
    }
    ~QuietStderr() { Restore(); }
    QuietStderr(const QuietStderr&) = delete;
    QuietStderr& operator=(const QuietStderr&) = delete;

private:
    void Restore() {
        if (saved_ < 0) return;
        std::fflush(stderr);
        dup2(saved_, STDERR_FILENO);
        close(saved_);
        saved_ = -1;
    }
    int saved_ = -1;
};
}

bool SdlAudio::Open() {
    if (device_) return true;
    std::optional<QuietStderr> quiet(std::in_place);
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        quiet.reset();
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
    quiet.reset();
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
