/*
 * Plays the part of an ad network inside the game. Load decides by a seeded random draw whether an
 * ad is filled and reports the answer, at once or through the delay line. Show either lists a
 * banner or puts the ad in the single full-screen slot, open_. Advance then handles presses and
 * counts that slot down each frame, and Finish empties it and reports the outcome. The layout
 * rectangles serve both the drawing and the press tests.
 */
#include "engine/services/HouseAds.h"

#include <algorithm>
#include <chrono>
#include <functional>
#include <map>

#include "engine/base/Log.h"
#include "engine/services/DelayLine.h"
#include "engine/frame/Application.h"
#include "engine/base/Time.h"
#include "engine/input/Input.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Screen.h"
#include "engine/services/OpenUrl.h"

namespace engine {

namespace {
AdReport Event(AdEventKind kind) {
    AdReport report;
    report.kind = kind;
    return report;
}

// Layout sizes are written for a screen 720 pixels high: 1080 gives 1.5. The floor of 0.25 is
// reached at 180 pixels and below.
float UiScale() { return std::max(0.25f, static_cast<float>(Screen::height) / 720.f); }
}  // namespace

HouseAds::HouseAds() : random_(config_.seed), delays_(std::make_unique<DelayLine>()) {}

HouseAds::~HouseAds() { Frame::RemoveSystem(this); }

HouseAds& HouseAds::Provider() {
    static HouseAds provider;
    return provider;
}

// Out-of-range numbers are pulled into range rather than refused. Reseeding restarts the sequence
// of fills, even when the seed is the same as before.
void HouseAds::SetConfig(const AdsConfig& config) {
    HouseAds& p = Provider();
    p.config_ = config;
    p.config_.latency = std::max(0.0, config.latency);
    p.config_.fill = std::clamp(config.fill, 0.0, 1.0);
    p.config_.rewardSeconds = std::max(0.0, config.rewardSeconds);
    p.config_.interstitialSeconds = std::max(0.0, config.interstitialSeconds);
    p.random_.seed(config.seed);
}

std::optional<AdFormat> HouseAds::fullScreenFormat() {
    const auto& open = Provider().open_;
    if (!open.ad) return std::nullopt;
    return open.ad->format();
}

double HouseAds::secondsLeft() { return Provider().open_.ad ? Provider().open_.secondsLeft : 0; }

bool HouseAds::Answer(const std::string& answer) {
    HouseAds& p = Provider();
    if (!p.open_.ad) {
        Debug::Log("house ads: no ad open to answer \"" + answer + "\"");
        return false;
    }
    if (answer == "reward") {
        p.Finish(true);
    } else if (answer == "close") {
        p.Finish(false);
    } else if (answer == "fail") {
        Debug::Log(std::string("house ads: the ") + AdFormatName(p.open_.ad->format()) + " failed while showing");
        p.Finish(false);
    } else {
        Debug::LogWarning("house ads: unknown answer \"" + answer + "\" (reward, close or fail)");
        return false;
    }
    return true;
}

Rect HouseAds::BannerRect(const BannerView& banner) {
    const float s = UiScale();
    // A width of 0 or less means the full screen width. On a 1920 x 1080 screen the scale is 1.5,
    // so a 320 x 50 banner becomes 480 x 75 at x 720, and at the top its y is 1005.
    const float w = banner.size().width > 0 ? std::min(banner.size().width * s, static_cast<float>(Screen::width))
                                            : static_cast<float>(Screen::width);
    const float h = banner.size().height * s;
    const float y = banner.position() == AdPosition::Top ? Screen::height - h : 0.f;
    return {(Screen::width - w) / 2, y, w, h};
}

Rect HouseAds::CloseButtonRect() {
    const float s = UiScale();
    const float size = 56 * s, margin = 24 * s;
    return {Screen::width - margin - size, Screen::height - margin - size, size, size};
}

Rect HouseAds::LearnMoreRect() {
    const float s = UiScale();
    const float w = 280 * s, h = 64 * s;
    return {(Screen::width - w) / 2, 72 * s, w, h};
}

std::vector<std::shared_ptr<BannerView>> HouseAds::visibleBanners() {
    std::vector<std::shared_ptr<BannerView>> out;
    for (auto& weak : Provider().banners_) {
        // The list holds weak pointers, so a banner the game has let go of drops out here. The
        // returned shared pointers keep the rest alive while the caller uses them.
        auto banner = weak.lock();
        if (banner && banner->isVisible() && banner->IsLoaded() && !banner->isDestroyed()) out.push_back(banner);
    }
    return out;
}

void HouseAds::Initialize(const std::string&) {
    // Added afresh, in case the renderer's hooks were cleared since the last run.
    if (overlayHook_) RenderSystem::RemoveOverlayHook(overlayHook_);
    overlayHook_ = 0;
    Attach();
}

void HouseAds::Attach() {
    Frame::AddSystem(this);
    // An open full-screen ad owns the pointer: nothing under it takes presses.
    Input::SetPointerCapture([] { return isShowingFullScreen(); });
    if (!overlayHook_) overlayHook_ = RenderSystem::AddOverlayHook([] { DrawOverlay(); });
}

void HouseAds::Load(const std::shared_ptr<Ad>& ad, uint64_t generation) {
    // Fills are decided here, on the main thread, so a seed repeats the same run whatever the threads do.
    AdReport report;
    report.loadGeneration = generation;
    // The draw lies in [0, 1), so a fill of 1 succeeds each time and a fill of 0 never does. One
    // number is used per load, which keeps the sequence repeatable.
    const bool filled = std::uniform_real_distribution<double>(0, 1)(random_) < config_.fill;
    report.kind = filled ? AdEventKind::Loaded : AdEventKind::FailedToLoad;
    if (!filled) report.message = config_.failureMessage;
    // Held weakly, so an answer still waiting in the delay line does not keep the ad alive.
    std::weak_ptr<Ad> target = ad;
    if (config_.latency <= 0) {
        Ad::Report(target, std::move(report));
        return;
    }
    delays_->After(config_.latency, [target, report = std::move(report)]() mutable { Ad::Report(target, std::move(report)); });
}

bool HouseAds::Show(const std::shared_ptr<Ad>& ad) {
    Attach();
    if (ad->format() == AdFormat::Banner) {
        auto banner = std::static_pointer_cast<BannerView>(ad);
        // Showing a banner again moves it to the end of the list instead of listing it twice.
        // Expired entries are swept out on the way.
        std::erase_if(banners_, [&](const auto& w) { return w.expired() || w.lock() == banner; });
        banners_.push_back(banner);
        return true;
    }
    if (open_.ad) {
        Debug::Log(std::string("house ads: a ") + AdFormatName(open_.ad->format()) + " is already on screen");
        return false;
    }
    const bool video = ad->format() == AdFormat::RewardedVideo;
    // The slot owns the ad, so it lives until it is closed even if the game drops its own pointer.
    open_.ad = ad;
    open_.length = open_.secondsLeft = video ? config_.rewardSeconds : config_.interstitialSeconds;
    open_.openedFrame = Time::frameCount;
    Ad::Report(ad, Event(AdEventKind::Opening));
    if (video) Ad::Report(ad, Event(AdEventKind::Started));
    return true;
}

void HouseAds::Hide(const Ad& ad) {
    std::erase_if(banners_, [&](const auto& w) { return w.expired() || w.lock().get() == &ad; });
}

// Empties the slot directly rather than through Finish, so neither a reward nor a Closed event is
// reported from here.
void HouseAds::Destroy(const Ad& ad) {
    Hide(ad);
    if (open_.ad.get() == &ad) open_ = {};
}

void HouseAds::Reset() {
    if (overlayHook_) RenderSystem::RemoveOverlayHook(overlayHook_);
    overlayHook_ = 0;
    delays_->Clear();
    open_ = {};
    banners_.clear();
    config_ = {};
    random_.seed(config_.seed);
}

void HouseAds::Finish(bool watched) {
    // The ad is moved out and the slot cleared before anything is reported, so whatever the
    // reports set off can show another ad. The reward goes out ahead of Closed.
    std::shared_ptr<Ad> ad = std::move(open_.ad);
    open_ = {};
    if (!ad) return;
    if (watched && ad->format() == AdFormat::RewardedVideo) {
        AdReport reward = Event(AdEventKind::Rewarded);
        reward.rewardType = config_.rewardType;
        reward.rewardAmount = config_.rewardAmount;
        Ad::Report(ad, std::move(reward));
    }
    Ad::Report(ad, Event(AdEventKind::Closed));
}

void HouseAds::HandlePress(Vector2 position) {
    if (open_.ad) {
        if (CloseButtonRect().Contains(position)) {
            Finish(false);
        } else if (!config_.clickUrl.empty() && LearnMoreRect().Contains(position)) {
            Ad::Report(open_.ad, Event(AdEventKind::LeavingApplication));
            OpenUrl::Open(config_.clickUrl);
        }
        // A press that misses both buttons is still used up, so it cannot reach a banner beneath
        // the full-screen ad.
        return;
    }
    if (config_.clickUrl.empty()) return;
    // Where banners overlap, the one shown first takes the press, and the others hear nothing of
    // it.
    for (auto& banner : visibleBanners()) {
        if (!BannerRect(*banner).Contains(position)) continue;
        Ad::Report(banner, Event(AdEventKind::Opening));
        Ad::Report(banner, Event(AdEventKind::LeavingApplication));
        OpenUrl::Open(config_.clickUrl);
        Ad::Report(banner, Event(AdEventKind::Closed));
        return;
    }
}

void HouseAds::Advance() {
    // The press that opened an ad must not also close it, and its frame's time is not the ad's.
    if (open_.ad && Time::frameCount <= open_.openedFrame) return;
    if (Input::GetMouseButtonDown(0)) HandlePress(Input::mousePosition().xy());
    // The press may just have closed the ad, so the slot is checked again before counting down.
    if (!open_.ad) return;
    if (MobileAds::pauseOnBackground() && !Application::isFocused) return;
    open_.secondsLeft -= Time::unscaledDeltaTime;
    // Running out counts as watched. Finish gives the reward for a rewarded video alone, so an
    // interstitial simply closes.
    if (open_.secondsLeft <= 0) Finish(true);
}

}  // namespace engine
