/*
 * Carries requests from the ad objects to a back end and its answers back. LoadAd and Show pass
 * through BeginLoad and BeginShow, which guard the ad's state and call the back end; answers enter
 * through Report, wait in the main-thread queue and reach Deliver, which updates the state and
 * raises the events. Each load has a generation number, so a late answer to an older load is told
 * apart. Destruction is final: a destroyed ad neither loads, shows nor raises events.
 */
#include "engine/services/Ads.h"

#include "engine/base/Log.h"
#include "engine/base/MainThread.h"
#include "engine/services/AdsBackend.h"
#include "engine/services/HouseAds.h"

namespace engine {

namespace {
std::shared_ptr<AdsBackend>& BackendOverride() {
    static std::shared_ptr<AdsBackend> backend;
    return backend;
}
}  // namespace

const char* AdFormatName(AdFormat format) {
    switch (format) {
        case AdFormat::Banner: return "banner";
        case AdFormat::Interstitial: return "interstitial";
        default: return "rewarded video";
    }
}

// ---- MobileAds ----

void MobileAds::Initialize(const std::string& appId) {
    if (appId.empty()) Debug::LogWarning("ads: initialised without an app id");
    appId_ = appId;
    initialized_ = true;
    backend().Initialize(appId);
}

void MobileAds::SetBackend(std::shared_ptr<AdsBackend> backend) { BackendOverride() = std::move(backend); }

// Ads do not remember their back end: after SetBackend an ad loaded earlier is shown and destroyed
// through the new one, so set it before the first load.
AdsBackend& MobileAds::backend() {
    if (auto& b = BackendOverride()) return *b;
    return HouseAds::Provider();
}

void MobileAds::Reset() {
    // The video ends while the override is still in place, so that back end is told to destroy it.
    if (RewardBasedVideoAd::instance_) RewardBasedVideoAd::instance_->End();
    RewardBasedVideoAd::instance_.reset();
    if (auto& other = BackendOverride()) other->Reset();
    BackendOverride().reset();
    HouseAds::Provider().Reset();
    initialized_ = false;
    pauseOnBackground_ = false;
    appId_.clear();
    settings_ = {};
}

// ---- Ad ----

void Ad::Report(const std::weak_ptr<Ad>& ad, AdReport report) {
    MainThread::Post([ad, report = std::move(report)] {
        // The locked pointer keeps the ad alive while its handlers run, even if one drops the last
        // other reference.
        if (auto target = ad.lock()) target->Deliver(report);
    });
}

bool Ad::BeginLoad() {
    if (destroyed_) {
        Debug::LogWarning(std::string("ads: load of a destroyed ") + AdFormatName(format_) + " ignored");
        return false;
    }
    if (loading_) return false;
    loading_ = true;
    // A new load gives up an ad already loaded; IsLoaded stays false until the new answer is
    // delivered.
    loaded_ = false;
    ++loadGeneration_;
    MobileAds::backend().Load(shared_from_this(), loadGeneration_);
    return true;
}

bool Ad::BeginShow() {
    if (destroyed_) {
        Debug::LogWarning(std::string("ads: show of a destroyed ") + AdFormatName(format_) + " ignored");
        return false;
    }
    if (format_ != AdFormat::Banner && !loaded_) {
        Debug::Log(std::string("ads: no ") + AdFormatName(format_) + " loaded to show");
        return false;
    }
    if (!MobileAds::backend().Show(shared_from_this())) return false;
    // Spent only once the back end accepts; a refused show leaves the ad loaded for another try.
    if (format_ != AdFormat::Banner) loaded_ = false;
    return true;
}

void Ad::End() {
    if (destroyed_) return;
    destroyed_ = true;
    loaded_ = loading_ = false;
    ++loadGeneration_;
    MobileAds::backend().Destroy(*this);
}

void Ad::Deliver(const AdReport& report) {
    if (destroyed_) return;
    switch (report.kind) {
        case AdEventKind::Loaded:
        case AdEventKind::FailedToLoad:
            // With load 2 under way, a second answer to load 1 fails the number test; a repeated
            // answer to load 2 fails the loading test.
            if (!loading_ || report.loadGeneration != loadGeneration_) return;
            // The state changes before the events, so a handler can call Show on success or LoadAd
            // again on failure.
            loading_ = false;
            loaded_ = report.kind == AdEventKind::Loaded;
            if (loaded_) OnAdLoaded.Invoke();
            else OnAdFailedToLoad.Invoke(report.message);
            return;
        case AdEventKind::Opening: OnAdOpening.Invoke(); return;
        case AdEventKind::Closed: OnAdClosed.Invoke(); return;
        case AdEventKind::LeavingApplication: OnAdLeavingApplication.Invoke(); return;
        case AdEventKind::Started:
        case AdEventKind::Rewarded: RaiseOwn(report); return;
    }
}

// ---- BannerView ----

std::shared_ptr<BannerView> BannerView::Create(std::string unitId, AdSize size, AdPosition position) {
    // make_shared cannot reach the private constructor. A shared_ptr must own the ad, as
    // shared_from_this throws otherwise.
    return std::shared_ptr<BannerView>(new BannerView(std::move(unitId), size, position));
}

void BannerView::LoadAd(const AdRequest&) { BeginLoad(); }

void BannerView::Show() {
    if (isDestroyed()) return;
    // Records the wish to be seen, even when the back end cannot show the banner now.
    visible_ = true;
    BeginShow();
}

void BannerView::Hide() {
    if (isDestroyed()) return;
    visible_ = false;
    MobileAds::backend().Hide(*this);
}

void BannerView::Destroy() {
    visible_ = false;
    End();
}

// ---- InterstitialAd ----

std::shared_ptr<InterstitialAd> InterstitialAd::Create(std::string unitId) {
    return std::shared_ptr<InterstitialAd>(new InterstitialAd(std::move(unitId)));
}

void InterstitialAd::LoadAd(const AdRequest&) { BeginLoad(); }
void InterstitialAd::Show() { BeginShow(); }
void InterstitialAd::Destroy() { End(); }

// ---- RewardBasedVideoAd ----

RewardBasedVideoAd& RewardBasedVideoAd::Instance() {
    // Made on first use, and anew without handlers after MobileAds::Reset.
    if (!instance_) instance_ = std::shared_ptr<RewardBasedVideoAd>(new RewardBasedVideoAd());
    return *instance_;
}

void RewardBasedVideoAd::LoadAd(const AdRequest&, const std::string& unitId) {
    // The unit of a load under way stays as it was; BeginLoad then ignores the call.
    if (!isLoading()) SetUnitId(unitId);
    BeginLoad();
}

void RewardBasedVideoAd::Show() { BeginShow(); }

void RewardBasedVideoAd::RaiseOwn(const AdReport& report) {
    if (report.kind == AdEventKind::Started) OnAdStarted.Invoke();
    else if (report.kind == AdEventKind::Rewarded) OnAdRewarded.Invoke(report.rewardType, report.rewardAmount);
}

}  // namespace engine
