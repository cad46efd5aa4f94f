#include "game/scenes/MenuScene.h"

#include <algorithm>
#include <span>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/object/GameObject.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/Camera.h"
#include "engine/ui/UI.h"
#include "game/art/Shapes.h"
#include "game/classroom/dichuyen.h"
#include "game/core/len_xuong.h"
#include "game/frontend/GameMenu.h"
#include "game/frontend/ModeMarker.h"
#include "game/frontend/MuteKey.h"
#include "game/frontend/ViewLayout.h"
#include "game/art/Art.h"
#include "game/scenes/Furniture.h"
#include "game/ui/SceneFade.h"
#include "game/scenes/Widgets.h"
#include "game/art/Puppet.h"
#include "game/scenes/Palette.h"
#include "game/scenes/Scenery.h"

namespace game {

namespace {

using engine::Color;
using engine::GameObject;
using engine::TextAnchor;
using engine::Transform;
using engine::Vector2;
using engine::Vector3;
using scenery::Shape;

using palette::kGold;
using palette::kInk;
using palette::kPink;
constexpr float kGroundY = -7.2f;   // where the walkers' feet are
constexpr Vector3 kGateAt{-15.2f, kGroundY, 0};
constexpr int kRankRows = 10;
constexpr float kRankRowStep = 66;
constexpr float kModeCardWidth = 780;

// Where the menu's pieces go on a wide screen (16:9 and wider), a narrower one (4:3) and one held
// upright, in canvas units; the leaderboard and the buttons never meet, and the gate keeps clear
// of both (see the layout below).
constexpr std::size_t kMenuSpots = 6;
constexpr widgets::Spot kWideMenu[kMenuSpots] = {
    {"title", {0.5f, 1}, {0, -78}},         {"subtitle", {0.5f, 1}, {0, -150}},
    {"btnPlay", {0, 0.5f}, {330, 40}},      {"btnTutorial", {0, 0.5f}, {330, -82}},
    {"btnMoreGame", {0, 0.5f}, {330, -180}}, {"bangxephang", {1, 0.5f}, {-290, -40}},
};
constexpr widgets::Spot kNarrowMenu[kMenuSpots] = {
    {"title", {0.5f, 1}, {0, -78}},                  {"subtitle", {0.5f, 1}, {0, -150}},
    {"btnPlay", {0, 0.5f}, {215, 135}, 0.85f},       {"btnTutorial", {0, 0.5f}, {215, 30}, 0.85f},
    {"btnMoreGame", {0, 0.5f}, {215, -60}, 0.85f},   {"bangxephang", {1, 0.5f}, {-255, -40}},
};
// Upright: the title over the leaderboard, the buttons below it right of the gate.
constexpr widgets::Spot kTallMenu[kMenuSpots] = {
    {"title", {0.5f, 1}, {0, -125}},                 {"subtitle", {0.5f, 1}, {0, -165}},
    {"btnPlay", {0.5f, 1}, {67, -439}, 0.6f},        {"btnTutorial", {0.5f, 1}, {67, -515}, 0.6f},
    {"btnMoreGame", {0.5f, 1}, {67, -577}, 0.6f},    {"bangxephang", {0.5f, 1}, {0, -289}, 0.45f},
};

void Backdrop() {
    GameObject* yard = GameObject::Create("sanvuon");
    Transform* t = &yard->transform();
    scenery::Sky(t, {-24, -10, 48, 20}, {0.42f, 0.68f, 0.96f, 1}, {0.99f, 0.86f, 0.72f, 1});
    scenery::Sun(t, {-12.5f, 6.2f, 4}, 1.3f);
    scenery::Cloud(t, {6.5f, 7.2f, 4}, 1.1f);
    scenery::Cloud(t, {-3.5f, 8.3f, 4}, 0.8f);
    scenery::Cloud(t, {15, 5.6f, 4}, 0.9f);
    scenery::SchoolFront(t, {0, -6.2f, 3}, 24, 9.2f, 3);
    scenery::Tree(t, {-17.5f, -6.4f, 2}, 1.2f);
    scenery::Tree(t, {15.8f, -6.3f, 2}, 1.1f);
    // The lawn and the path the students cross.
    scenery::Paint(scenery::Piece(t, "co", {0, -8.8f, 1}), Shape::Box, {48, 4}, {0.45f, 0.74f, 0.38f, 1},
                   "Background", 4);
    scenery::Paint(scenery::Piece(t, "duong", {0, -7.4f, 1}), Shape::Box, {48, 1.4f}, {0.86f, 0.8f, 0.7f, 1},
                   "Background", 5);
    for (int i = 0; i < 12; ++i)
        scenery::Paint(scenery::Piece(t, "hoa", {-21.f + 4.f * static_cast<float>(i), -9.3f, 1}), Shape::Circle,
                       {0.45f, 0.45f}, i % 2 ? Color{1, 0.55f, 0.7f, 1} : Color{1, 0.9f, 0.4f, 1}, "Background", 6);
}

// Students crossing the yard; in the menu they are scenery and carry no charm zone. Each is a
// different puppet (two boys, a girl of the rival class); `depth` keeps them apart as they pass.
void Walkers() {
    struct Walker {
        float x, facing;
        int speed;
        scenery::PersonLook look;
    };
    const Walker walkers[] = {
        {-4, 1, 2,
         {{{0.25f, 0.68f, 0.72f, 1}, {0.3f, 0.2f, 0.15f, 1}, {0.98f, 0.82f, 0.68f, 1}, 3.0f, false},
          {PuppetKind::Student, 2}}},
        {5, -1, 3,
         {{{0.85f, 0.3f, 0.55f, 1}, {0.45f, 0.25f, 0.1f, 1}, {0.96f, 0.8f, 0.66f, 1}, 2.9f, true},
          {PuppetKind::Rival, 1}}},
        {1, 1, 2,
         {{{0.95f, 0.62f, 0.25f, 1}, {0.12f, 0.1f, 0.12f, 1}, {0.85f, 0.66f, 0.5f, 1}, 3.1f, false},
          {PuppetKind::Student, 1}}},
    };
    int n = 0;
    for (const Walker& w : walkers) {
        GameObject* figure =
            scenery::Person("hocsinh_" + std::to_string(n + 1), nullptr, {w.x, kGroundY, 0}, w.look, w.facing, n);
        ++n;
        figure->AddComponent<engine::Animator>()->AddState("dichuyen", 1, true);
        figure->AddComponent<dichuyen>()->Speed = w.speed;
    }
}

// The gate to the schoolyard: a press walks nobody, it loads "santruong" a second later.
void Gate() {
    GameObject* gate = GameObject::Create("play");
    gate->transform().localPosition = kGateAt;
    Transform* t = &gate->transform();
    const Color post{0.55f, 0.35f, 0.5f, 1};
    scenery::Paint(scenery::Piece(t, "cot_trai", {-1.3f, 1.4f, 0}), Shape::Round, {0.45f, 2.8f}, post, "1", 10);
    scenery::Paint(scenery::Piece(t, "cot_phai", {1.3f, 1.4f, 0}), Shape::Round, {0.45f, 2.8f}, post, "1", 10);
    scenery::Paint(scenery::Piece(t, "bien", {0, 3.0f, 0}), Shape::Round, {3.6f, 1.2f}, kGold, "1", 11);
    scenery::Paint(scenery::Piece(t, "sao", {0, 3.0f, -0.01f}), Shape::Star, {0.8f, 0.8f}, {1, 1, 1, 0.95f}, "1", 12);
    gate->AddComponent<engine::BoxCollider2D>()->size = {3.8f, 4.2f};
    gate->GetComponent<engine::BoxCollider2D>()->offset = {0, 1.9f};
    gate->AddComponent<len_xuong>();
    AttachSpriteButtonFeel(gate);
    widgets::PinnedLabel(gate, {0, -0.55f}, {220, 40}, "Schoolyard", 24, Color::White());
}

GameObject* Title(Transform* canvas) {
    GameObject* title = widgets::Node(canvas, "title", {0.5f, 1}, {0, -78}, {900, 120});
    auto* big = widgets::Label(title, "PENDRAKE", 96, {1, 0.92f, 0.5f, 1}, TextAnchor::MiddleCenter);
    big->outline = {0.45f, 0.12f, 0.35f, 1};
    GameObject* sub = widgets::Node(canvas, "subtitle", {0.5f, 1}, {0, -150}, {900, 40});
    widgets::Label(sub, "Charm the whole school before the bell rings!", 28, Color::White(), TextAnchor::MiddleCenter);
    return title;
}

// The leaderboard panel; its rows keep these texts until the board is read five seconds in.
GameObject* RankPanel(Transform* canvas, float fromRight) {
    GameObject* panel = widgets::Node(canvas, "bangxephang", {1, 0.5f}, {fromRight, -40}, {470, 440});
    widgets::Panel(panel, {0.13f, 0.1f, 0.24f, 0.84f}, 28, true);
    GameObject* header = widgets::Node(&panel->transform(), "header", {0.5f, 1}, {0, -42}, {440, 50});
    widgets::Label(header, "TOP PLAYERS", 34, kGold, TextAnchor::MiddleCenter);
    GameObject* star = widgets::Node(&panel->transform(), "star", {0.5f, 1}, {-150, -42}, {40, 40});
    star->AddComponent<engine::Image>()->sprite = art::Star(64);
    star->GetComponent<engine::Image>()->color = kGold;
    star->GetComponent<engine::Image>()->raycastTarget = false;

    // Five rows in sight; the rest of the board scrolls into view.
    GameObject* rows = widgets::ScrollList(&panel->transform(), "lstRank", {0.5f, 0.5f}, {0, -30}, {430, 330},
                                           {430, kRankRowStep * kRankRows});
    const Color medals[] = {{1, 0.8f, 0.25f, 1}, {0.8f, 0.82f, 0.88f, 1}, {0.85f, 0.55f, 0.3f, 1}};
    for (int i = 0; i < kRankRows; ++i) {
        GameObject* row = widgets::Node(&rows->transform(), "rank_" + std::to_string(i + 1), {0.5f, 1},
                                        {0, -kRankRowStep / 2 - kRankRowStep * static_cast<float>(i)}, {430, 58});
        widgets::Panel(row, i % 2 ? Color{1, 1, 1, 0.06f} : Color{1, 1, 1, 0.12f}, 18);
        GameObject* badge = widgets::Node(&row->transform(), "badge", {0, 0.5f}, {34, 0}, {44, 44});
        auto* disc = badge->AddComponent<engine::Image>();
        disc->sprite = art::Circle(64);
        disc->color = i < 3 ? medals[i] : Color{0.45f, 0.4f, 0.6f, 1};
        disc->raycastTarget = false;
        widgets::Label(widgets::Fill(&badge->transform(), "txtRank"), std::to_string(i + 1), 24, Color::White(),
                       TextAnchor::MiddleCenter);
        widgets::Label(widgets::Node(&row->transform(), "txtUserName", {0, 0.5f}, {205, 0}, {260, 50}), "...", 26,
                       Color::White(), TextAnchor::MiddleLeft, false);
        widgets::Label(widgets::Node(&row->transform(), "txtScore", {1, 0.5f}, {-70, 0}, {120, 50}), "-", 26, kGold,
                       TextAnchor::MiddleRight);
    }
    AttachListRows(widgets::ScrollOf(rows));
    return rows;
}

// The mode panel: choosing a card sets the mode and starts at once; the current mode's card is marked.
GameObject* ModePanel(Transform* canvas, const engine::Ref<GameMenu>& menu) {
    GameObject* panel = widgets::Fill(canvas, "modeGame");
    auto* dim = panel->AddComponent<engine::Image>();
    dim->color = {0.05f, 0.02f, 0.1f, 0.6f};
    dim->raycastTarget = true;  // the menu behind cannot be pressed while the panel is open
    GameObject* card = widgets::Node(&panel->transform(), "card", {0.5f, 0.5f}, {0, -10}, {kModeCardWidth, 470});
    widgets::Panel(card, {0.99f, 0.96f, 1, 1}, 36, true);
    Transform* c = &card->transform();
    auto* head = widgets::Label(widgets::Node(c, "txtChoose", {0.5f, 1}, {0, -52}, {700, 60}), "CHOOSE A MODE", 44,
                                kInk, TextAnchor::MiddleCenter);
    head->outline = Color::Clear();

    struct Mode {
        const char* name;
        const char* title;
        const char* blurb;
        Color color;
        float x;
        void (GameMenu::*choose)();
    };
    const Mode modes[] = {
        {"btnNormal", "NORMAL", "180 seconds\non the clock", {1, 0.55f, 0.32f, 1}, -180, &GameMenu::Normal},
        {"btnEndless", "ENDLESS", "no clock - your\nhearts drain instead", {0.3f, 0.68f, 0.55f, 1}, 180, &GameMenu::EndLess},
    };
    GameObject* marks[2] = {};
    for (int i = 0; i < 2; ++i) {
        const Mode& m = modes[i];
        auto choose = m.choose;
        // A mode choice starts the game: the choice covers the screen, Play loads the scene.
        GameObject* button = widgets::Button(c, m.name, {0.5f, 0.5f}, {m.x, -40}, {320, 270}, m.color, "", 0,
                                             [menu, choose] {
                                                 if (!menu) return;
                                                 ((*menu).*choose)();
                                                 menu->Play();
                                             });
        Transform* b = &button->transform();
        widgets::Label(widgets::Node(b, "title", {0.5f, 1}, {0, -62}, {300, 60}), m.title, 46, Color::White(),
                       TextAnchor::MiddleCenter);
        widgets::Label(widgets::Node(b, "blurb", {0.5f, 0}, {0, 82}, {300, 90}), m.blurb, 26, Color::White(),
                       TextAnchor::MiddleCenter, false);
        GameObject* mark = widgets::Node(b, "last", {0.5f, 1}, {0, 4}, {190, 40});
        widgets::Panel(mark, kInk, 20);
        widgets::Label(widgets::Fill(&mark->transform(), "text"), "CURRENT", 20, kGold, TextAnchor::MiddleCenter);
        mark->SetActive(false);
        marks[i] = mark;
    }
    engine::Ref<GameObject> panelRef(panel);
    GameObject* close = widgets::Button(c, "btnClose", {1, 1}, {-38, -38}, {64, 64}, kPink, "X", 30, [panelRef] {
        if (panelRef) panelRef->SetActive(false);
    });
    if (auto* face = close->transform().Find("face"); face && ApplySprite(face->gameObject().GetComponent<engine::Image>(), sprites::kButtonClose)) {
        close->transform().Find("rim")->gameObject().SetActive(false);
        close->transform().Find("label")->gameObject().SetActive(false);
    }
    auto* marker = panel->AddComponent<ModeMarker>();
    marker->normalMark = marks[0];
    marker->endlessMark = marks[1];
    panel->SetActive(false);
    return panel;
}

}  // namespace

void BuildMenuScene() {
    GameObject* cam = GameObject::Create("Main Camera");
    cam->tag = "MainCamera";
    cam->transform().localPosition = {0, 0, -10};
    cam->AddComponent<engine::Camera>()->orthographicSize = 10;
    Backdrop();
    Walkers();
    Gate();

    GameObject* music = widgets::Music();

    GameObject* canvas = widgets::Canvas("Canvas", 1);
    Transform* ui = &canvas->transform();
    GameObject* menuObject = GameObject::Create("GameMenu", ui);
    auto* menu = menuObject->AddComponent<GameMenu>();
    engine::Ref<GameMenu> menuRef(menu);

    GameObject* title = Title(ui);
    AttachHintPulse(title);
    // Play asks for the mode first; the mode panel is built last, so it opens over the rest.
    // The pills' art is 3.2 by 1.04; the buttons keep near that shape so it is not stretched.
    GameObject* play = widgets::Button(ui, "btnPlay", {0, 0.5f}, {330, 40}, {380, 124}, kPink, "PLAY", 60, nullptr,
                                       sprites::kButtonPink);
    widgets::Button(ui, "btnTutorial", {0, 0.5f}, {330, -82}, {300, 90}, {0.3f, 0.6f, 0.95f, 1}, "TUTORIAL", 32,
                    [menuRef] {
                        if (menuRef) menuRef->Tutorial();
                    }, sprites::kButtonBlue);
    widgets::Button(ui, "btnMoreGame", {0, 0.5f}, {330, -180}, {270, 84}, {1, 0.6f, 0.2f, 1}, "MORE GAMES", 28,
                    [menuRef] {
                        if (menuRef) menuRef->MoreGame();
                    }, sprites::kButtonOrange);
    GameObject* rows = RankPanel(ui, -290);

    // The mute button's image is the state: white while sound is on, half transparent when muted.
    GameObject* mute = widgets::Node(ui, "btnMute", {1, 1}, {-62, -62}, {88, 88});
    auto* muteImage = mute->AddComponent<engine::Image>();
    muteImage->sprite = art::Circle(128);
    muteImage->color = {1, 1, 1, 1};
    mute->AddComponent<engine::Button>()->AddListener([menuRef] {
        if (menuRef) menuRef->Mute();
    });
    mute->AddComponent<MuteKey>();
    auto* note = widgets::Label(widgets::Fill(&mute->transform(), "note"), "\u266A", 52, kPink, TextAnchor::MiddleCenter);
    note->outline = Color::Clear();
    widgets::DressSoundButton(mute, &note->gameObject());

    GameObject* modeGame = ModePanel(ui, menuRef);
    play->GetComponent<engine::Button>()->AddListener([modeRef = engine::Ref<GameObject>(modeGame)] {
        if (modeRef) modeRef->SetActive(true);
    });
    GameObject* cover = widgets::BlackCover(ui, "BgBlack");

    // Laid out for the screen it is on, and again when that changes.
    engine::Ref<GameObject> gate(GameObject::Find("play"));
    engine::Ref<engine::Text> titleText(title->GetComponent<engine::Text>());
    engine::Ref<engine::Text> subtitleText(ui->Find("subtitle")->gameObject().GetComponent<engine::Text>());
    menuObject->AddComponent<ViewLayout>()->arrange = [ui, gate, titleText, subtitleText](const ViewShape& view) {
        // The title pulses by scale, so an upright screen takes smaller letters instead.
        if (titleText) titleText->fontSize = view.tall ? 40 : 96;
        if (subtitleText) subtitleText->fontSize = view.tall ? 14 : 28;
        const widgets::Spot* table = kWideMenu;
        if (view.tall) table = kTallMenu;
        else if (view.canvasWidth < 1200) table = kNarrowMenu;
        widgets::Arrange(ui, std::span(table, kMenuSpots));
        // The card of the mode choice fits across the screen.
        const float card = std::min(1.f, (view.canvasWidth - 24) / kModeCardWidth);
        const widgets::Spot mode[] = {{"modeGame/card", {0.5f, 0.5f}, {0, -10}, card}};
        widgets::Arrange(ui, mode);
        // The gate stands near the left edge of the view, clear of the buttons.
        if (gate) gate->transform().localPosition = {-view.halfWidth + (view.tall ? 2.3f : 2.6f), kGroundY, 0};
    };

    menu->BgMusic = music;
    menu->btnMute = mute;
    menu->modeGame = modeGame;
    menu->BgBlack = cover;
    menu->lstRank = rows;
    AddDebugOverlays();
    AddFadeFromBlack();
}

}  // namespace game
