#pragma once
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Math.h"
#include "engine/object/Behaviour.h"
#include "engine/render/Sprite.h"

namespace engine {
class GameObject;
class Image;
class SpriteRenderer;
class Transform;
}  // namespace engine

namespace game {

// The game's drawn art: sprite atlases made at build time from the SVG sources in game/art (one
// folder per atlas), looked up by name. Without the atlases every call here leaves the scene's
// plain placeholder colours in place, so a build without art still plays.
//
// Every sprite's pivot is its centre except the puppet parts (see Puppet.h). "natural" is the size
// in world units at scale 1; ApplySprite stretches to the renderer's own size by default, so give
// a placeholder the natural proportions and the art drops in without distortion.

// Loads every atlas once (again after engine::Sprites::Clear). Searches ArtSearchPath in order.
// Logs one error the first time no atlas is found and returns false; later calls return false
// quietly, until UnloadArt.
bool LoadArt();
// Where the atlases are looked for: only the folder of the setting "art.dir" when it is set (a
// deployment that names its art gets that art or none), else an "art" folder next to the
// executable (a moved build), then share/pendrake/art beside the executable's folder (an
// installed game), then the build tree's.
std::vector<std::filesystem::path> ArtSearchPath();
// Forgets every loaded sprite (engine::Sprites::Clear) and the logged failure, so the next call
// searches again; for a changed "art.dir" and for tests.
void UnloadArt();
// The folder the atlases came from; empty while none is loaded.
std::filesystem::path ArtDirectory();
// The sprite called `name` (loading the art first if need be); null when there is none.
std::shared_ptr<engine::Sprite> ArtSprite(const std::string& name);

enum class Fit {
    Box,      // stretched to the renderer's `size` (the placeholder's box)
    Contain,  // as large as fits in the renderer's `size`, proportions kept
    Natural,  // the atlas size
};
// Sets the sprite and a white colour (so the art shows its own colours) when the sprite exists;
// otherwise leaves the renderer as it was. Returns whether it was applied. The renderer's `size`
// is left alone, so applying again gives the same result.
bool ApplySprite(engine::SpriteRenderer* renderer, const std::string& name, Fit fit = Fit::Box);
// UI images stretch their sprite to their rect.
bool ApplySprite(engine::Image* image, const std::string& name);
// A child `name` of `parent` at `local` with a sprite renderer showing `sprite` at its natural size
// (scaled by `scale`), or null when the sprite is missing.
engine::SpriteRenderer* AddArt(engine::Transform* parent, const std::string& name, const std::string& sprite,
                               engine::Vector3 local, const char* sortingLayer, int order, float scale = 1);

// The sprites, by atlas. Natural sizes in world units.
namespace sprites {
// --- characters (64 px a unit): puppet parts, used through Puppet.h ---
// heads (skin, ear, neck) "head_light", "head_tan"; faces drawn over them: "face_boy", "face_girl",
// "face_stern", "face_blink", "face_charmed", "face_dazed", "face_happy"; hair (and glasses) over
// the face: "player_hair", "student_hair", "student_hair_b", "rival_hair", "rival_hair_b",
// "teacher_m_hair", "teacher_f_hair"; hair behind the head: "player_hair_back", "rival_hair_back",
// "rival_hair_b_back"; "<look>_torso", "<look>_arm", "<look>_leg" for the looks "player",
// "student", "rival", "teacher_m", "teacher_f". Student and rival hair and student legs are light
// grey, tinted per puppet variant.
inline constexpr const char* kShadow = "shadow";              // 1.9 x 0.44, the shadow "bong" at the feet
inline constexpr const char* kCharmHearts = "charm_hearts";   // 1.5 x 1.25, rising over a charmed carrier
inline constexpr const char* kDefeatMark = "buctuc";          // 1.0 x 0.875, the grumpy cloud of a defeat
inline constexpr const char* kDizzyStars = "dizzy_stars";     // 1.5 x 0.625, over a knocked-down head

// --- items (64 px a unit) ---
inline constexpr const char* kHeartPickup = "heart";          // 1 x 1, pick-up "tim" and falling heart "tim_roi"
inline constexpr const char* kSuperHeart = "super_heart";     // 1.5 x 1.5, pick-up "suppertim"
inline constexpr const char* kGlow = "glow";                  // 2 x 2, soft white: tint it ("toe", "set_hong", "set_vang")
inline constexpr const char* kHeartIcon = "heart_icon";       // 1 x 1, a full heart of the hearts display
inline constexpr const char* kHeartIconEmpty = "heart_icon_empty";  // 1 x 1, an empty slot of the display
inline constexpr const char* kHeartFrame = "heart_frame";     // 1 x 1, the dark heart "tim" over a charm target
inline constexpr const char* kHeartFill = "heart_fill";       // 1 x 1, the fill "day" that grows inside it
inline constexpr const char* kHeartBroken = "heart_broken";   // 1 x 1, a lost charm
inline constexpr const char* kBarFrame = "bar_frame";         // 2.5 x 0.44, the contest bar "quyenru"
inline constexpr const char* kBarFill = "bar_fill";           // 2 x 0.25, its fill
inline constexpr const char* kClockFace = "clock_face";       // 3 x 3, the clock "dongho"
inline constexpr const char* kClockHand = "clock_hand";       // 0.375 x 1.31, points up, its hub near the bottom
inline constexpr const char* kBoostRays = "boost_rays";       // 4 x 4, the burst of the boost "_lenthan"
inline constexpr const char* kBoostBadge = "boost_badge";     // 2 x 1.25, the boost mark "time_lenthan"
inline constexpr const char* kFireworkBurst = "firework_burst";  // 3 x 3, one burst of "EffFireWork"
inline constexpr const char* kFireworkSpark = "firework_spark";  // 0.5 x 0.5, white: tint it
inline constexpr const char* kSparkle = "sparkle";            // 0.75 x 0.75
inline constexpr const char* kPointsPlate = "points_plate";   // 2 x 0.875, gold plate behind a points pop-up
inline constexpr const char* kPointsPlatePink = "points_plate_pink";  // 2 x 0.875
inline constexpr const char* kHandPointer = "hand_pointer";   // 1.25 x 1.5, the tutorial's pointing hand
inline constexpr const char* kSignBoard = "sign_board";       // 3.75 x 1.125, arrow to the right (mirror for left)
inline constexpr const char* kCharmMarker = "charm_marker";   // 0.75 x 0.75, a heart bubble over a charm zone

// --- corridor (48 px a unit); floor n is 1 to 4, see FloorSprite ---
// "floor<n>_wall" 12.5 x 12 (repeats side by side), "floor<n>_floor" 12.5 x 3 (the strip under
// the feet, its slab edge at the bottom), "floor<n>_door" 3.2 x 6, "floor<n>_window" 5 x 3,
// "floor<n>_lockers" 4 x 4.5.
inline constexpr const char* kPillar = "pillar";              // 1 x 12
inline constexpr const char* kCorridorEnd = "corridor_end";   // 10 x 12, the right end (mirror for the left)
inline constexpr const char* kStoreyBelow = "storey_below";  // 12.5 x 8, the dimmed storey under the floor strip
inline constexpr const char* kStairsUp = "stairs_up";         // 4.5 x 7.5 (a 3.6 x 6 box keeps its shape)
inline constexpr const char* kStairsDown = "stairs_down";     // 4.5 x 7.5
inline constexpr const char* kNoticeBoard = "notice_board";   // 3 x 2.2
inline constexpr const char* kPlant = "plant";                // 1.67 x 3

// --- ui (100 px a unit; UI images stretch to their rect) ---
inline constexpr const char* kButtonPlay = "btn_play";        // round buttons, 1.28 x 1.28
inline constexpr const char* kButtonPause = "btn_pause";
inline constexpr const char* kButtonResume = "btn_resume";
inline constexpr const char* kButtonReplay = "btn_replay";
inline constexpr const char* kButtonHome = "btn_home";
inline constexpr const char* kButtonShare = "btn_share";
inline constexpr const char* kButtonSound = "btn_sound";      // sound on
inline constexpr const char* kButtonMute = "btn_mute";        // sound off
inline constexpr const char* kButtonVideo = "btn_video";      // watch a video for a reward
inline constexpr const char* kButtonClose = "btn_close";
inline constexpr const char* kButtonOk = "btn_ok";
inline constexpr const char* kButtonGreen = "button_green";   // pills for labelled buttons, 3.2 x 1.04
inline constexpr const char* kButtonPink = "button_pink";
inline constexpr const char* kButtonBlue = "button_blue";
inline constexpr const char* kButtonOrange = "button_orange";
inline constexpr const char* kStar = "star";                  // 0.72 x 0.72
inline constexpr const char* kCrown = "crown";                // 1.2 x 0.92

// --- dialogs (100 px a unit, as ui): panels, banners and boards, kept apart from the buttons ---
inline constexpr const char* kPanel = "panel";                // 5.6 x 4.2, dialogs (pause, continue, name)
inline constexpr const char* kPanelWide = "panel_wide";       // 7.6 x 4.2, the end screen and the boards
inline constexpr const char* kPanelHeader = "panel_header";   // 4.8 x 1.12, a ribbon for a dialog's title
inline constexpr const char* kBoardRow = "board_row";         // 5.2 x 0.64, a leaderboard row
inline constexpr const char* kInputField = "input_field";     // 4.4 x 0.8
inline constexpr const char* kCountdownRing = "countdown_ring";  // 2 x 2, filled radially
inline constexpr const char* kBannerVictory = "banner_victory";  // 6.4 x 2.4, the words go on the ribbon
inline constexpr const char* kBannerGameOver = "banner_gameover";  // 6.4 x 2.4
inline constexpr const char* kRankBadge = "rank_badge";       // 1.8 x 2, the rank letter goes on the disc
inline constexpr const char* kTitleEmblem = "title_emblem";   // 3.6 x 2.4, the menu's winged heart
}  // namespace sprites

// "floor<n>_<piece>" for the floor number 1 to 4 (others are clamped) and a piece "wall", "floor",
// "door", "window" or "lockers".
std::string FloorSprite(int floor, const char* piece);

// Every sprite name above, the puppet parts included: what a complete build must provide.
const std::vector<std::string>& ArtSpriteNames();

// The corridor of floor `number` (1 to 4) drawn below `floor` on the "Background" layer, in one
// child object "trangtri": tiled wall and floor strip, pillars, and along the walkers' stretch
// classroom doors, windows, lockers, notice boards and plants, with the end bays at both ends and
// a dark storey below. Its ends are kept clear of doors for the stairs. Returns null (and adds
// nothing) without the art, so the caller keeps its plain corridor.
struct CorridorLayout {
    float xMin, xMax;              // the corridor's ends (world x), as the building has them
    float floorTop = -2;           // where the feet stand (local y)
    float clearAtEnds = 20;        // no doors or lockers this close to an end: the stairs go there
};
engine::GameObject* DecorateCorridor(engine::Transform* floor, int number, const CorridorLayout& layout);

}  // namespace game
