#include "engine/audio/ClipCache.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cctype>
#include <cstring>
#include <fstream>
#include <system_error>
#include <vector>

#include "engine/base/Log.h"
#include "engine/store/Directories.h"

namespace engine {

namespace {

namespace fs = std::filesystem;

constexpr char kMagic[8] = {'P', 'D', 'K', 'C', 'L', 'I', 'P', '1'};

// Size and modification time of the running executable; empty when they cannot be read.
std::string ExecutableStamp() {
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec) return {};
    const auto size = fs::file_size(exe, ec);
    if (ec) return {};
    const auto time = fs::last_write_time(exe, ec);
    if (ec) return {};
    return std::to_string(size) + ":" + std::to_string(static_cast<long long>(time.time_since_epoch().count()));
}

// Clip names become file names only when they are plain.
bool PlainName(const std::string& name) {
    return !name.empty() && name.size() <= 64 &&
           std::all_of(name.begin(), name.end(), [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-'; });
}

template <class T>
bool ReadValue(std::istream& in, T& v) {
    return static_cast<bool>(in.read(reinterpret_cast<char*>(&v), sizeof v));
}

std::shared_ptr<AudioClip> Load(const fs::path& file, const std::string& name, const std::string& stamp) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return nullptr;
    char magic[sizeof kMagic] = {};
    uint32_t stampSize = 0;
    if (!in.read(magic, sizeof magic) || std::memcmp(magic, kMagic, sizeof kMagic) != 0) return nullptr;
    if (!ReadValue(in, stampSize) || stampSize != stamp.size()) return nullptr;
    std::string written(stampSize, '\0');
    if (!in.read(written.data(), stampSize) || written != stamp) return nullptr;
    int32_t rate = 0;
    uint32_t count = 0;
    if (!ReadValue(in, rate) || !ReadValue(in, count) || rate <= 0 || count > (64u << 20)) return nullptr;
    std::vector<int16_t> pcm(count);
    if (!in.read(reinterpret_cast<char*>(pcm.data()), static_cast<std::streamsize>(count * sizeof(int16_t)))) return nullptr;
    auto clip = std::make_shared<AudioClip>();
    clip->name = name;
    clip->sampleRate = rate;
    clip->pcm = std::move(pcm);
    return clip;
}

bool Store(const fs::path& file, const AudioClip& clip, const std::string& stamp) {
    const fs::path partial = file.string() + ".partial";
    {
        std::ofstream out(partial, std::ios::binary | std::ios::trunc);
        if (!out) return false;
        const uint32_t stampSize = static_cast<uint32_t>(stamp.size());
        const int32_t rate = clip.sampleRate;
        const uint32_t count = static_cast<uint32_t>(clip.pcm.size());
        const std::vector<int16_t>& pcm = clip.pcm;
        out.write(kMagic, sizeof kMagic);
        out.write(reinterpret_cast<const char*>(&stampSize), sizeof stampSize);
        out.write(stamp.data(), static_cast<std::streamsize>(stamp.size()));
        out.write(reinterpret_cast<const char*>(&rate), sizeof rate);
        out.write(reinterpret_cast<const char*>(&count), sizeof count);
        out.write(reinterpret_cast<const char*>(pcm.data()), static_cast<std::streamsize>(count * sizeof(int16_t)));
        if (!out) return false;
    }
    std::error_code ec;
    fs::rename(partial, file, ec);  // whole or not at all, as another run may be reading
    if (ec) fs::remove(partial, ec);
    return !ec;
}

}  // namespace

std::shared_ptr<AudioClip> ClipCache::Get(const std::string& name, const std::function<std::shared_ptr<AudioClip>()>& make) {
    const std::string stamp = ExecutableStamp();
    if (stamp.empty() || !PlainName(name)) return make();
    const fs::path file = Directories::Cache() / "clips" / (name + ".pcm");
    if (auto clip = Load(file, name, stamp)) return clip;
    std::shared_ptr<AudioClip> clip = make();
    if (!clip) return clip;
    std::error_code ec;
    fs::create_directories(file.parent_path(), ec);
    if (ec || !Store(file, *clip, stamp)) Debug::LogWarning("audio: cannot keep the clip " + name + " in " + file.parent_path().string());
    return clip;
}

}  // namespace engine
