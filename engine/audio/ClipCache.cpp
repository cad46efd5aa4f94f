/*
 * Puts a disk lookup in front of a slower clip maker. The first step computes the executable's
 * stamp and tries the file: a hit ends the work there, while a miss creates the inner maker, which
 * later steps advance until its clip can be taken, stored and handed out. Load and Store share one
 * layout and must change together: magic, stamp length, stamp, sample rate, sample count, then the
 * samples, all in the machine's own byte order.
 */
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
    // An empty stamp switches caching off for the clip: CachedMaker then leaves file_ empty and
    // neither reads nor writes.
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
    // Allowing just letters, digits, underscore and hyphen shuts out separators and dots, so a
    // name cannot point outside the clips directory: boss_theme-2 passes, music/boss does not.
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
    // The length is compared before the string is allocated, so a damaged file cannot ask for a
    // huge one.
    if (!ReadValue(in, stampSize) || stampSize != stamp.size()) return nullptr;
    std::string written(stampSize, '\0');
    if (!in.read(written.data(), stampSize) || written != stamp) return nullptr;
    int32_t rate = 0;
    uint32_t count = 0;
    // The limit is 67,108,864 samples, or 128 MiB of 16-bit data, and is checked before the vector
    // is sized.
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
    // Written beside the target, for example as theme.pcm.partial, so that the rename stays within
    // one directory.
    const fs::path partial = file.string() + ".partial";
    {
        // The inner scope ends the stream's life, and so closes the file, before it is renamed.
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

namespace {

class CachedMaker : public ClipMaker {
public:
    CachedMaker(std::string name, std::function<std::shared_ptr<ClipMaker>()> make)
        : name_(std::move(name)), make_(std::move(make)) {}

    bool Step(std::size_t budget) override {
        if (done_) return true;
        // A finished maker has returned above, so a null inner_ means the first step and the
        // lookup runs once.
        if (!inner_) {
            stamp_ = ExecutableStamp();
            if (!stamp_.empty() && PlainName(name_)) {
                file_ = Directories::Cache() / "clips" / (name_ + ".pcm");
                if ((clip_ = Load(file_, name_, stamp_))) return done_ = true;
            }
            inner_ = make_ ? make_() : nullptr;
            if (!inner_) return done_ = true;
        }
        if (!inner_->Step(budget)) return false;
        clip_ = inner_->Take();
        inner_.reset();
        done_ = true;
        // file_ is set only when both the stamp and the name allowed caching. Storing does not
        // touch clip_, so Take has the clip either way.
        if (clip_ && !file_.empty()) {
            std::error_code ec;
            fs::create_directories(file_.parent_path(), ec);
            if (ec || !Store(file_, *clip_, stamp_))
                Debug::LogWarning("audio: cannot keep the clip " + name_ + " in " + file_.parent_path().string());
        }
        return true;
    }
    // Moves the pointer out, so a second call gives null, as does a call before the work is done.
    std::shared_ptr<AudioClip> Take() override { return std::move(clip_); }

private:
    std::string name_;
    std::function<std::shared_ptr<ClipMaker>()> make_;
    std::shared_ptr<ClipMaker> inner_;
    std::string stamp_;
    fs::path file_;  // empty: the clip is not kept
    std::shared_ptr<AudioClip> clip_;
    bool done_ = false;
};

}  // namespace

std::shared_ptr<ClipMaker> ClipCache::Maker(std::string name, std::function<std::shared_ptr<ClipMaker>()> make) {
    return std::make_shared<CachedMaker>(std::move(name), std::move(make));
}

std::shared_ptr<AudioClip> ClipCache::Get(const std::string& name, const std::function<std::shared_ptr<AudioClip>()>& make) {
    // Wrapping the function as a ClipMaker sends Get through the same lookup and storing as Maker.
    return Maker(name, [make] { return ClipMaker::Whole(make); })->Run();
}

}  // namespace engine
