/*
 * Draws the house ads over the finished picture, with banners first and the open full-screen ad on
 * top. DrawOverlay runs as the renderer's overlay hook and reads the state HouseAds keeps,
 * changing none of it. Buttons and banners take their rectangles from HouseAds, so what is drawn
 * is also what reacts to a press.
 */
#include <algorithm>
#include <cmath>
#include <string>

#include "engine/render/Painter.h"
#include "engine/render/Screen.h"
#include "engine/services/HouseAds.h"
#include "engine/ui/UI.h"

namespace engine {

namespace {
constexpr Color kPanel{0.07f, 0.09f, 0.16f, 0.96f};
constexpr Color kAccent{0.98f, 0.76f, 0.18f, 1};
constexpr Color kText{0.95f, 0.96f, 1, 1};
constexpr Color kButton{0.25f, 0.28f, 0.36f, 1};

// The same formula as the layout rectangles in HouseAds use. If the two differ, text no longer
// fits its buttons.
float Scale() { return std::max(0.25f, static_cast<float>(Screen::height) / 720.f); }

void DrawBanner(const BannerView& banner) {
    const Rect r = HouseAds::BannerRect(banner);
    Painter::FillRect(r, kPanel);
    // The origin is at the bottom left, so this strip lies along the banner's upper edge.
    Painter::FillRect({r.x, r.yMax() - 2 * Scale(), r.width, 2 * Scale()}, kAccent);
    Painter::DrawText("Advertisement", r, 18 * Scale(), kText, TextAnchor::MiddleCenter);
}

void DrawFullScreen(AdFormat format, double secondsLeft, double length, bool clickable) {
    const float s = Scale();
    const Rect screen{0, 0, static_cast<float>(Screen::width), static_cast<float>(Screen::height)};
    Painter::FillRect(screen, kPanel);

    const bool video = format == AdFormat::RewardedVideo;
    const Rect title{0, screen.height * 0.62f, screen.width, 80 * s};
    Painter::DrawText(video ? "Rewarded video" : "Advertisement", title, 48 * s, kText, TextAnchor::MiddleCenter);

    // Rounded up, so 4.2 seconds left reads as 5, and 0 appears only once the time is gone.
    const int whole = static_cast<int>(std::ceil(std::max(0.0, secondsLeft)));
    const std::string countdown = (video ? "Reward in " : "Closes in ") + std::to_string(whole) + " s";
    const Rect line{0, screen.height * 0.45f, screen.width, 60 * s};
    Painter::DrawText(countdown, line, 36 * s, kAccent, TextAnchor::MiddleCenter);
    if (video) {
        const Rect hint{0, screen.height * 0.45f - 44 * s, screen.width, 36 * s};
        Painter::DrawText("Closing now gives no reward", hint, 20 * s, kText, TextAnchor::MiddleCenter);
    }

    // The progress bar shows how much of the ad has played.
    const float barWidth = screen.width * 0.5f, barHeight = 10 * s;
    // With 1.25 of 5 seconds left the bar is 0.75 full. A length of 0 shows it full and avoids
    // dividing by zero.
    const float done = length > 0 ? static_cast<float>(std::clamp(1 - secondsLeft / length, 0.0, 1.0)) : 1.f;
    const Rect bar{(screen.width - barWidth) / 2, screen.height * 0.30f, barWidth, barHeight};
    Painter::FillRect(bar, kButton);
    Painter::FillRect({bar.x, bar.y, bar.width * done, bar.height}, kAccent);

    const Rect close = HouseAds::CloseButtonRect();
    Painter::FillRect(close, kButton);
    Painter::DrawText("X", close, 32 * s, kText, TextAnchor::MiddleCenter);

    if (clickable) {
        const Rect more = HouseAds::LearnMoreRect();
        Painter::FillRect(more, kAccent);
        Painter::DrawText("Learn more", more, 28 * s, kPanel, TextAnchor::MiddleCenter);
    }
}
}  // namespace

void HouseAds::DrawOverlay() {
    // Painter calls are made only while it is drawing, so outside that the hook does nothing.
    if (!Painter::drawing()) return;
    // The banner stays under a full-screen ad, as a phone's would.
    for (auto& banner : visibleBanners()) DrawBanner(*banner);
    if (auto format = fullScreenFormat())
        DrawFullScreen(*format, secondsLeft(), Provider().open_.length, !config().clickUrl.empty());
}

}  // namespace engine
