#pragma once
#include <cstdint>
#include <memory>
#include <string>

namespace engine {

class Ad;

enum class AdEventKind { Loaded, FailedToLoad, Opening, Started, Rewarded, Closed, LeavingApplication };

// One event a back end reports for an ad; Ad::Report brings it to the main thread.
struct AdReport {
    AdEventKind kind = AdEventKind::Loaded;
    uint64_t loadGeneration = 0;  // Loaded and FailedToLoad: the load this answers
    std::string message{};        // FailedToLoad
    std::string rewardType{};     // Rewarded
    double rewardAmount = 0;      // Rewarded
};

// Where ads come from. The ad objects call it on the main thread; it answers through
// Ad::Report from whatever thread it likes, and keeps only weak references to the ads.
class AdsBackend {
public:
    virtual ~AdsBackend() = default;
    virtual void Initialize(const std::string& appId) = 0;
    // Starts a load; its answer carries `generation`.
    virtual void Load(const std::shared_ptr<Ad>& ad, uint64_t generation) = 0;
    // A full-screen ad that is loaded, or a banner (shown whenever it has an ad). False: not now.
    virtual bool Show(const std::shared_ptr<Ad>& ad) = 0;
    virtual void Hide(const Ad& ad) = 0;
    // Takes the ad off the screen at once, without events.
    virtual void Destroy(const Ad& ad) = 0;
    // Closes and forgets everything, without events.
    virtual void Reset() = 0;
};

}  // namespace engine
