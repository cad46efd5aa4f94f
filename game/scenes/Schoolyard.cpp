/*
 * Builds the schoolyard scene: a painted backdrop, people walking between two markers, and props
 * that answer a press or a drag. BuildSchoolyard runs the steps once, in order; Bell and Speaker
 * come before Ui because Ui pins captions to the objects they return. The props are root objects,
 * and their names are the link to the position tables, from which the layout callback in Ui places
 * them for a wide or an upright view. A position set where a prop is created is therefore only its
 * starting one.
 */
#include "game/scenes/Schoolyard.h"

#include <cmath>
#include <span>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/audio/Audio.h"
#include "engine/object/GameObject.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextRenderer.h"
#include "engine/ui/UI.h"
#include "game/art/Shapes.h"
#include "game/classroom/Move.h"
#include "game/frontend/BackToMenu.h"
#include "game/frontend/MuteKey.h"
#include "game/frontend/btn_sound.h"
#include "game/frontend/chaynhac_button.h"
#include "game/frontend/dont_destroy.h"
#include "game/frontend/ViewLayout.h"
#include "game/frontend/dungnhac.h"
#include "game/art/Art.h"
#include "game/scenes/Furniture.h"
#include "game/ui/SceneFade.h"
#include "game/scenes/Widgets.h"
#include "game/art/Puppet.h"
#include "game/scenes/Palette.h"
#include "game/scenes/Scenery.h"
#include "game/art/Sounds.h"

namespace game {

namespace {

using engine::Color;
using engine::GameObject;
using engine::TextAnchor;
using engine::Transform;
using engine::Vector2;
using engine::Vector3;
using scenery::Shape;

// At a half height of 10, a 16:9 view reaches x 17.8, so the turn happens 2.3 units short of the
// edge.
constexpr float kMarkerX = 15.5f;  // the walkers turn here, just inside the view's edges
using palette::kGold;

void Yard() {
    GameObject* yard = GameObject::Create("santruong");
    Transform* t = &yard->transform();
    // The sky spans y -10 to 10, exactly the camera's height, and at 48 by 20 it still fills a
    // view 2.4 times as wide as it is tall.
    scenery::Sky(t, {-24, -10, 48, 20}, {0.36f, 0.62f, 0.95f, 1}, {0.8f, 0.92f, 1, 1});
    scenery::Sun(t, {13, 7, 4}, 1.1f);
    scenery::Cloud(t, {-9, 7.5f, 4}, 1.0f);
    scenery::Cloud(t, {4, 8.4f, 4}, 0.7f);
    // The foot at -4.2 meets the top edge of the paving below, which is -7.1 + 5.8 / 2 = -4.2.
    // Moving one without the other opens a gap or buries the door.
    scenery::SchoolFront(t, {-2, -4.2f, 3}, 30, 8.2f, 3);
    scenery::Tree(t, {-17, -4, 2}, 1.3f);
    scenery::Tree(t, {17.5f, -4.2f, 2}, 1.2f);
    // The yard itself: paving with a painted court, and a strip of lawn at the front.
    scenery::Paint(scenery::Piece(t, "san", {0, -7.1f, 1}), Shape::Box, {48, 5.8f}, {0.82f, 0.78f, 0.72f, 1},
                   "Background", 4);
    // Court lines at order 5 lie over the paving at 4 and under the lawn at 6, and all of them
    // cover the school and trees, whose orders end at 3.
    scenery::Paint(scenery::Piece(t, "vach", {0, -6.3f, 1}), Shape::Box, {26, 0.15f}, {1, 1, 1, 0.8f}, "Background", 5);
    scenery::Paint(scenery::Piece(t, "vong_giua", {0, -6.3f, 1}), Shape::Circle, {4.5f, 1.6f}, {1, 1, 1, 0.5f},
                   "Background", 5);
    scenery::Paint(scenery::Piece(t, "co", {0, -9.6f, 1}), Shape::Box, {48, 1.6f}, {0.45f, 0.74f, 0.38f, 1},
                   "Background", 6);
}

// The markers the walkers turn at; tall enough for every lane of the yard.
void Markers() {
    for (const char* name : {"left", "right"}) {
        GameObject* marker = GameObject::Create(name);
        // The first letter picks the side, so the names are more than labels here, and the
        // position tables use them too. Centred on -6 and 8 tall, a marker spans y -10 to -2,
        // which takes in the lanes from -7.4 to -4.9.
        marker->transform().localPosition = {name[0] == 'l' ? -kMarkerX : kMarkerX, -6, 2};
        auto* trigger = marker->AddComponent<engine::BoxCollider2D>();
        trigger->isTrigger = true;
        trigger->size = {0.6f, 8};
    }
}

// A person crossing the yard: `Move` sits on the feet, whose trigger meets the markers, and walks
// the whole figure. `depth` is the lane's place from the back, so nearer walkers pass in front.
void Walker(const std::string& name, float x, float lane, float facing, float speed, const scenery::PersonLook& look,
            int depth) {
    // A null parent makes the person a root, so x and lane are world positions.
    GameObject* figure = scenery::Person(name, nullptr, {x, lane, 0}, look, facing, depth);
    const float height = look.figure.height;
    GameObject* feet = scenery::Piece(&figure->transform(), "buoc", {0, height * 0.15f, 0});
    auto* trigger = feet->AddComponent<engine::BoxCollider2D>();
    trigger->isTrigger = true;
    // The centre at 0.15 and the size of 0.3 of the height make the trigger run from the ground
    // up: for a height of 3 it covers 0 to 0.9.
    trigger->size = {0.6f, height * 0.3f};
    feet->AddComponent<engine::Animator>()->AddState("dicham", 0.8f, true);
    auto* move = feet->AddComponent<Move>();
    move->speed = speed;
    // The component sits on the child with the trigger, so it needs the root handed to it to move
    // the whole person and not just the feet.
    move->Player = figure;
}

// Students of both classes at break, and the teacher on yard duty strolling along the back.
void Walkers() {
    // Depth follows the lane: -4.9 is 0, -5.4 is 1, -6.2 is 2, -6.8 is 3 and -7.4 is 4. A walker
    // added between two lanes needs the nearer ones renumbered, or someone farther off is drawn in
    // front.
    Walker("hocsinh_1", -8, -6.2f, 1, 3,
           {{{0.25f, 0.68f, 0.72f, 1}, {0.3f, 0.2f, 0.15f, 1}, {0.98f, 0.82f, 0.68f, 1}, 3.0f, false},
            {PuppetKind::Student, 0}},
           2);
    Walker("hocsinh_2", 6, -5.4f, -1, 2.2f,
           {{{0.85f, 0.3f, 0.55f, 1}, {0.45f, 0.25f, 0.1f, 1}, {0.96f, 0.8f, 0.66f, 1}, 2.8f, true},
            {PuppetKind::Rival, 4}},
           1);
    Walker("hocsinh_3", 0, -7.4f, 1, 4,
           {{{0.95f, 0.62f, 0.25f, 1}, {0.12f, 0.1f, 0.12f, 1}, {0.85f, 0.66f, 0.5f, 1}, 3.2f, false},
            {PuppetKind::Student, 3}},
           4);
    Walker("hocsinh_4", 11, -6.8f, -1, 2.6f,
           {{{0.55f, 0.45f, 0.85f, 1}, {0.6f, 0.35f, 0.15f, 1}, {0.98f, 0.84f, 0.7f, 1}, 2.9f, true},
            {PuppetKind::Rival, 3}},
           3);
    // "thaygiao" has no line of its own in StridePace, so the pace is 1.6 * 3.3 / 4 = 1.32, which
    // matches the speed of 1.3 and keeps the feet from sliding.
    Walker("thay_truc", -3, -4.9f, -1, 1.3f,
           {{{0.6f, 0.42f, 0.27f, 1}, {0.2f, 0.16f, 0.14f, 1}, {0.85f, 0.66f, 0.5f, 1}, 3.3f, false},
            PuppetKind::MaleTeacher, "thaygiao"},
           0);
}

// The school bell on its post: a press rings "nutnhac".
GameObject* Bell() {
    GameObject* post = GameObject::Create("cot_chuong");
    post->transform().localPosition = {-12.5f, -3.6f, 1};
    scenery::Paint(scenery::Piece(&post->transform(), "cot", {0, 2, 0}), Shape::Round, {0.35f, 4}, {0.45f, 0.3f, 0.25f, 1},
                   "Default", 0);
    GameObject* bell = scenery::Piece(&post->transform(), "chuong", {0, 4.3f, -0.5f});
    scenery::Paint(bell, Shape::Round, {1.6f, 1.5f}, kGold, "Default", 2);
    scenery::Paint(scenery::Piece(&bell->transform(), "vanh", {0, -0.75f, 0}), Shape::Round, {2.0f, 0.35f},
                   {0.85f, 0.6f, 0.2f, 1}, "Default", 3);
    // The box is larger than the bell so that a finger hits it easily; it also takes in the rim,
    // whose lower edge is 0.925 below the centre.
    bell->AddComponent<engine::BoxCollider2D>()->size = {2.2f, 2.2f};
    bell->AddComponent<chaynhac_button>();
    AttachButtonPop(bell);
    // Here the button sound "nutnhac" is the bell itself; the UI buttons click on their own object.
    GameObject* ring = GameObject::Create(chaynhac_button::kSoundObject);
    // The clip sits on an object named by the constant of the press component, not on the bell, so
    // renaming has to go through that constant.
    ring->AddComponent<engine::AudioSource>()->clip = SoundClip(SoundId::SchoolBell);
    return bell;
}

// The loudspeaker on the wall: a press stops the music.
GameObject* Speaker() {
    GameObject* speaker = GameObject::Create("loa");
    speaker->transform().localPosition = {9.5f, 2.2f, 0.5f};
    scenery::Paint(speaker, Shape::Round, {1.8f, 1.8f}, {0.3f, 0.3f, 0.36f, 1}, "Default", 2);
    // Each layer of the speaker steps 0.01 nearer and one order up, so cone and centre stay
    // visible on the box.
    scenery::Paint(scenery::Piece(&speaker->transform(), "mang", {0, 0, -0.01f}), Shape::Circle, {1.2f, 1.2f},
                   {0.75f, 0.75f, 0.8f, 1}, "Default", 3);
    scenery::Paint(scenery::Piece(&speaker->transform(), "tam", {0, 0, -0.02f}), Shape::Circle, {0.45f, 0.45f},
                   {0.3f, 0.3f, 0.36f, 1}, "Default", 4);
    speaker->AddComponent<engine::BoxCollider2D>()->size = {2, 2};
    speaker->AddComponent<dungnhac>();
    AttachButtonPop(speaker);
    return speaker;
}

// The crown on its stand, fadable, carrying the crown component.
void Crown() {
    GameObject* stand = GameObject::Create("be_vuong_mien");
    stand->transform().localPosition = {13.2f, -6.2f, 1};
    scenery::Paint(scenery::Piece(&stand->transform(), "be", {0, 1, 0}), Shape::Round, {2.2f, 2}, {0.7f, 0.62f, 0.75f, 1},
                   "Default", 0);
    GameObject* crown = scenery::Piece(&stand->transform(), "crown", {0, 2.6f, 0});
    auto* look = scenery::Paint(crown, Shape::Box, {2.0f, 2.0f}, kGold, "Default", 2);
    // Paint gives a Box no texture, so the drawn crown is put in by hand. It stays as the fallback
    // if the picture cannot be applied, and then the sparkle and glow are left out as well.
    look->sprite = art::Crown(96, {2.0f, 2.0f});
    if (ApplySprite(look, sprites::kCrown, Fit::Contain)) {
        // A little sparkle on the prize.
        AddArt(&crown->transform(), "lap_lanh", sprites::kSparkle, {0.8f, 0.55f, -0.01f}, "Default", 3, 0.8f);
        // Order 1 puts the glow behind the crown at 2 but in front of the stand at 0.
        AddArt(&crown->transform(), "hao_quang", sprites::kGlow, {0, 0, 0.01f}, "Default", 1, 1.6f);
    }
    crown->AddComponent<dont_destroy>();
}

// The notice board on the school's front: a press opens the maker's other games (the "more.url"
// setting).
GameObject* NoticeBoard() {
    GameObject* board = GameObject::Create("bang_tin");
    board->transform().localPosition = {-6.5f, 0.4f, 0.5f};
    scenery::Paint(scenery::Piece(&board->transform(), "khung", {0, 0, 0}), Shape::Round, {3.8f, 1.9f},
                   {0.5f, 0.3f, 0.2f, 1}, "Default", 2);
    scenery::Paint(scenery::Piece(&board->transform(), "giay", {0, 0, -0.01f}), Shape::Round, {3.4f, 1.5f},
                   {0.98f, 0.95f, 0.85f, 1}, "Default", 3);
    board->AddComponent<engine::BoxCollider2D>()->size = {3.8f, 1.9f};
    AttachMoreGames(board);
    ClickSound();
    // The label is dark text on pale paper, so its outline is cleared.
    widgets::PinnedLabel(board, {0, 0}, {130, 60}, "MORE\nGAMES", 22, {0.45f, 0.12f, 0.35f, 1})->outline =
        Color::Clear();
    return board;
}

// A ball on the court that a finger can push about.
void Ball() {
    GameObject* ball = GameObject::Create("qua_bong");
    ball->transform().localPosition = {4.5f, -7.9f, 0.4f};
    scenery::Paint(ball, Shape::Circle, {1.1f, 1.1f}, {0.95f, 0.45f, 0.25f, 1}, "Default", 6);
    scenery::Paint(scenery::Piece(&ball->transform(), "soc", {0, 0, -0.01f}), Shape::Box, {1.1f, 0.14f},
                   {1, 1, 1, 0.9f}, "Default", 7);
    // Half of the drawn width of 1.1, so the ball is touched exactly where it is seen.
    ball->AddComponent<engine::CircleCollider2D>()->radius = 0.55f;
    AttachDrag(ball);
}

// The school flag: still until someone presses it, then it waves for the rest of the break.
void Flag() {
    GameObject* pole = GameObject::Create("cot_co");
    pole->transform().localPosition = {15.0f, -3.8f, 1.5f};
    scenery::Paint(scenery::Piece(&pole->transform(), "cot", {0, 3, 0}), Shape::Round, {0.25f, 6}, {0.7f, 0.7f, 0.75f, 1},
                   "Default", 0);
    // At 1.7 wide and centred on 0.95, the cloth begins at x 0.1, inside the pole's half width of
    // 0.125, so no gap shows between them.
    GameObject* flag = scenery::Piece(&pole->transform(), "la_co", {0.95f, 5.3f, -0.01f});
    scenery::Paint(flag, Shape::Box, {1.7f, 1.1f}, {0.9f, 0.2f, 0.3f, 1}, "Default", 1);
    scenery::Paint(scenery::Piece(&flag->transform(), "sao", {0, 0, -0.01f}), Shape::Star, {0.55f, 0.55f},
                   {1, 0.85f, 0.3f, 1}, "Default", 2);
    flag->AddComponent<engine::BoxCollider2D>()->size = {1.9f, 1.3f};
    auto* anim = flag->AddComponent<engine::Animator>();
    anim->AddState("bay", 1.2f, true);
    // The hook holds a Ref rather than the bare pointer, so a call after the flag is gone returns
    // at once.
    engine::Ref<GameObject> ref(flag);
    anim->SetPoseHook([ref](const std::string&, float t) {
        if (!ref) return;
        // The absolute value narrows the cloth on both swings while the tilt changes sign: at wave
        // 1 or -1 the width is 0.88 and the rotation 4 or -4, and at 0 the flag hangs flat.
        const float wave = std::sin(t * 5.2f);
        ref->transform().localScale = {1 - 0.12f * std::abs(wave), 1, 1};
        ref->transform().localRotation = 4 * wave;
    });
    // Switched off once the state and hook are in place, which is what holds the flag still until
    // the first press.
    anim->SetEnabled(false);
    AttachAnimateOnPress(flag);
}

// The founder's statue: the yard's people are built walking, and the bronze one must not.
void Statue() {
    scenery::PersonLook bronze{{{0.62f, 0.45f, 0.25f, 1}, {0.5f, 0.36f, 0.2f, 1}, {0.66f, 0.5f, 0.3f, 1}, 3.0f, false},
                               PuppetKind::MaleTeacher, "thaygiao"};
    GameObject* plinth = GameObject::Create("tuong");
    plinth->transform().localPosition = {-16.5f, -6.2f, 1.8f};
    scenery::Paint(scenery::Piece(&plinth->transform(), "be", {0, 0.5f, 0}), Shape::Box, {2.2f, 1}, {0.6f, 0.6f, 0.62f, 1},
                   "Default", 0);
    // The plinth is 1 tall and centred at 0.5, so feet at y 1 stand on its top. As its child, the
    // figure goes along when the layout moves "tuong".
    GameObject* figure = scenery::Person("tuong_dong", &plinth->transform(), {0, 1, 0}, bronze, 1, 0);
    // This Animator is on the root, apart from the one Person puts on the body when the art is
    // loaded.
    figure->AddComponent<engine::Animator>()->AddState("dichuyen", 1, true);
    AttachAnimationOff(figure);
}

// The yard for a wide screen (kept within the 4:3 view) and for one held upright, where everything gathers inside
// the narrow view.
constexpr std::size_t kYardSpots = 9;
// Each name must match the one given to GameObject::Create above. Both tables share kYardSpots
// because the layout chooses between them with ?:, which keeps them arrays that std::span can
// measure only if their lengths are equal.
constexpr widgets::WorldSpot kWideYard[kYardSpots] = {
    {"cot_chuong", {-11.6f, -3.6f, 1}}, {"loa", {9.5f, 2.2f, 0.5f}},    {"bang_tin", {-6.5f, 0.4f, 0.5f}},
    {"be_vuong_mien", {11.6f, -6.2f, 1}}, {"cot_co", {6.5f, -3.8f, 1.5f}}, {"tuong", {-9.0f, -6.2f, 1.8f}},
    {"qua_bong", {4.5f, -7.9f, 0.4f}},    {"left", {-kMarkerX, -6, 2}},      {"right", {kMarkerX, -6, 2}},
};
// A 9:16 view of the same height reaches only x 5.6, so the markers close in to ±5 and the walkers
// turn on screen.
constexpr widgets::WorldSpot kTallYard[kYardSpots] = {
    {"cot_chuong", {-4.0f, -3.6f, 1}}, {"loa", {3.9f, 0.8f, 0.5f}},      {"bang_tin", {0.6f, 4.3f, 0.5f}},
    {"be_vuong_mien", {3.6f, -6.2f, 1}}, {"cot_co", {-1.2f, -3.8f, 1.5f}}, {"tuong", {1.2f, -6.2f, 1.8f}},
    {"qua_bong", {-2.0f, -8.3f, 0.4f}},  {"left", {-5.0f, -6, 2}},          {"right", {5.0f, -6, 2}},
};
// These repeat the positions that Ui gives the same nodes; change them in both places.
constexpr widgets::Spot kWideYardUi[3] = {
    {"title", {0.5f, 1}, {0, -56}}, {"subtitle", {0.5f, 1}, {0, -110}}, {"btnHome", {0, 1}, {120, -56}}};
constexpr widgets::Spot kTallYardUi[3] = {
    {"title", {0.5f, 1}, {0, -120}}, {"subtitle", {0.5f, 1}, {0, -160}}, {"btnHome", {0, 1}, {70, -40}, 0.6f}};

void Ui(GameObject* bell, GameObject* speaker) {
    GameObject* canvas = widgets::Canvas("Canvas", 1);
    Transform* ui = &canvas->transform();
    GameObject* title = widgets::Node(ui, "title", {0.5f, 1}, {0, -56}, {800, 80});
    auto* big = widgets::Label(title, "SCHOOLYARD", 64, {1, 0.92f, 0.5f, 1}, TextAnchor::MiddleCenter);
    big->outline = {0.45f, 0.12f, 0.35f, 1};
    widgets::Label(widgets::Node(ui, "subtitle", {0.5f, 1}, {0, -110}, {900, 36}),
                   "Break time! Ring the bell, or silence the loudspeaker", 26, Color::White(),
                   TextAnchor::MiddleCenter);

    GameObject* home = GameObject::Create("BackToMenu", ui);
    auto* back = home->AddComponent<BackToMenu>();
    // The button's callback outlives this function, so it keeps a Ref and does nothing if the
    // component has gone.
    engine::Ref<BackToMenu> backRef(back);
    GameObject* menu = widgets::Button(ui, "btnHome", {0, 1}, {120, -56}, {200, 66}, palette::kPink, "MENU", 30,
                                       [backRef] {
                                           if (backRef) backRef->Home();
                                       },
                                       sprites::kButtonPink);
    // When the icon is there the label moves 22 to the right to clear it; without the icon it
    // stays centred.
    if (widgets::Icon(&menu->transform(), "icon", sprites::kButtonHome, {0, 0.5f}, {34, 2}, {54, 54}))
        menu->transform().Find("label")->gameObject().GetComponent<engine::RectTransform>()->anchoredPosition.x = 22;

    widgets::SoundButton(ui);

    widgets::PinnedLabel(bell, {0, 1.7f}, {200, 36}, "Ring me!", 24, Color::White());
    widgets::PinnedLabel(speaker, {0, 1.6f}, {260, 36}, "Music off", 24, Color::White());

    // Filled in last, though the button already refers to the component: no press can arrive while
    // the scene is still being built.
    back->BgBlack = widgets::BlackCover(ui, "BgBlack");

    // The subtitle's label was not kept when it was made, so it is looked up by node name;
    // renaming that node means changing this line and both UI tables.
    engine::Ref<engine::Text> titleText(big), subtitleText(ui->Find("subtitle")->gameObject().GetComponent<engine::Text>());
    // The callback can hold ui as a bare pointer because the component that stores it sits on the
    // same canvas. The two texts are Refs and are tested before use.
    canvas->AddComponent<ViewLayout>()->arrange = [ui, titleText, subtitleText](const ViewShape& view) {
        // The world pieces first, with no root: they are the yard's own root objects.
        widgets::Arrange(nullptr, std::span(view.tall ? kTallYard : kWideYard));
        widgets::Arrange(ui, std::span(view.tall ? kTallYardUi : kWideYardUi));
        // The title drops from 64 to 40 in an upright view and the subtitle from 26 to 12, so the
        // long line fits the narrow width.
        if (titleText) titleText->fontSize = view.tall ? 40 : 64;
        if (subtitleText) subtitleText->fontSize = view.tall ? 12 : 26;
    };
}

}  // namespace

void BuildSchoolyard() {
    // The camera stands at z -10 and the yard's pieces lie between -0.5 and 5, so all of them are
    // in front of it. The half height of 10 is what the sky, lanes and position tables are
    // measured against.
    GameObject* cam = GameObject::Create("Main Camera");
    cam->tag = "MainCamera";
    cam->transform().localPosition = {0, 0, -10};
    cam->AddComponent<engine::Camera>()->orthographicSize = 10;

    // The gate carries the menu's music in; a yard opened on its own starts the tune itself.
    widgets::MusicOrCarried();
    Yard();
    Markers();
    Walkers();
    GameObject* bell = Bell();
    GameObject* speaker = Speaker();
    Crown();
    NoticeBoard();
    Ball();
    Flag();
    Statue();
    Ui(bell, speaker);
    AddDebugOverlays();
    AddFadeFromBlack();
}

}  // namespace game
