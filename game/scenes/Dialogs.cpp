/*
 * Builds the pause dialog and its button, the two end-of-run boards, the opening black cover, the
 * fireworks and the hint lines, and hands them to one GameManager. BuildController runs the
 * builders in order, stores what they return in the manager's fields and adds the layout that
 * scales the dialogs to the view. Apart from the pause button and the black cover, the pieces
 * start hidden and wait to be switched on. Where a drawn picture can't be applied, the plain shape
 * and its colours stay, so many offsets and text colours depend on the `art` flag.
 */
#include "game/scenes/Dialogs.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/anim/Tween.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/UI.h"
#include "game/art/Shapes.h"
#include "game/core/Continue_code.h"
#include "game/core/GameManager.h"
#include "game/core/Pause.h"
#include "game/frontend/ViewLayout.h"
#include "game/art/Art.h"
#include "game/scenes/Boards.h"
#include "game/scenes/Furniture.h"
#include "game/scenes/GameScene.h"
#include "game/scenes/Widgets.h"
#include "game/scenes/Palette.h"
#include "game/scenes/Scenery.h"
#include "game/art/Sounds.h"

namespace game {

namespace {

using engine::Color;
using engine::GameObject;
using engine::Transform;
using engine::Vector2;
using engine::Vector3;
using namespace boards;
using palette::kDim;
using palette::kGold;
using palette::kGood;
using palette::kPanel;
using palette::kPlain;
// Words on the drawn panels, which are light inside.
using palette::kInk;
using palette::kInkSoft;

constexpr float kCoverFadeSeconds = 0.8f;
// Used twice: as the panel's width and as the divisor of the shrink factor in BuildController, so
// both follow a change here. The drawn panel is enlarged 2.4 times (5.6 to 13.44, 4.2 to 10.08); a
// new width needs the matching height in BuildPauseDialog or the picture's proportions change.
constexpr float kPauseDialogWidth = 13.44f;  // world units
// Canvas units, unlike the pause dialog's world units. The x of this and of kNamePanel also feeds
// the shrink factor in BuildController.
constexpr Vector2 kContinuePanel{560, 420};
constexpr Vector2 kNamePanel{650, 360};
constexpr Vector3 kPauseButtonAt{0, 0, kHudZ};  // pinned to the view's top-left corner by the HUD's layout
constexpr Vector2 kPauseButtonSize{1.4f, 1.0f};

// ---- the parts ----

GameObject* BuildPauseDialog(Transform* camera) {
    // Built under the camera so that it stays put in the view while the camera moves. The sorting
    // orders stack upwards: cover 20, panel 21, buttons 22, header ribbon 23.
    GameObject* dialog = Child(camera, "Dialog_Pause", {0, 0, kDialogZ}, false);
    Transform* t = &dialog->transform();
    // The cover takes every press the dialog's buttons do not, so nothing behind it is charmed.
    GameObject* cover = Child(t, "nen");
    Sprite(cover, scenery::Shape::Box, {60, 24}, {0, 0, 0, 0.5f}, 20);
    Collider(cover, {60, 24});
    // The panel's art is 5.6 by 4.2; the title sits on a ribbon across its top edge.
    const bool art = ApplySprite(Sprite(Child(t, "bang", {0, -0.4f, -0.05f}), scenery::Shape::Round, {kPauseDialogWidth, 10.08f},
                                        kPanel, 21),
                                 sprites::kPanel);
    if (art) AddArt(t, "dau", sprites::kPanelHeader, {0, 4.7f, -0.06f}, "Foreground", 23, 1.75f);

    // World text, so the words scale with the dialog on a narrow screen.
    widgets::PinnedLabel(dialog, {0, art ? 4.85f : 3.7f}, {360, 70}, "Paused", art ? 42 : 48,
                         art ? Color::White() : kGold);
    // Rows are 2.55 units apart and the buttons 2.08 high, which leaves a gap of 0.47 between
    // neighbours. A fourth row needs a smaller step or a taller panel.
    struct Entry {
        const char* name;
        const char* text;
        float y;
        Color color;
        const char* pill;
        const char* icon;
    } entries[] = {{"btnResume", "Resume", 2.0f, kGood, sprites::kButtonGreen, sprites::kButtonResume},
                   {"btnReplay", "Replay", -0.55f, kPlain, sprites::kButtonBlue, sprites::kButtonReplay},
                   {"btnHome", "Home", -3.1f, kPlain, sprites::kButtonOrange, sprites::kButtonHome}};
    constexpr Vector2 kSize{6.4f, 2.08f};
    for (const Entry& e : entries) {
        GameObject* button = Child(t, e.name, {0, e.y, kInFront});
        Sprite(button, scenery::Shape::Round, kSize, e.color, 22);
        Collider(button, kSize);
        // The three buttons get the same component and the same dialog, and no action is passed
        // here. What differs between them is the object's name, its words and its look, so treat
        // the names as part of the behaviour.
        button->AddComponent<Pause>()->Dialog_Pause = dialog;
        AttachSpriteButtonFeel(button);
        // With the drawn pill the label moves right to make room for the icon. The shift is 22
        // canvas units, divided by kCanvasPerWorld because the button lives in world space.
        const bool pill = SkinSpriteButton(button, e.pill, e.icon, kSize, 22);
        widgets::PinnedLabel(button, {pill ? 22.f / kCanvasPerWorld : 0.f, 0}, {240, 56}, e.text, 32, Color::White());
    }
    return dialog;
}

GameObject* BuildPauseButton(Transform* camera, GameObject* dialog) {
    GameObject* button = Child(camera, kPauseButton, kPauseButtonAt);
    auto* face = Sprite(button, scenery::Shape::Round, kPauseButtonSize, {0.2f, 0.2f, 0.3f, 0.85f}, 3);
    const bool art = ApplySprite(face, sprites::kButtonPause, Fit::Contain);
    // Two white bars make the pause sign when the picture is missing. They are created either way,
    // but stay inactive when the picture already shows one.
    for (float x : {-0.18f, 0.18f}) {
        GameObject* bar = Child(&button->transform(), x < 0 ? "vach_1" : "vach_2", {x, 0, 0}, !art);
        Sprite(bar, scenery::Shape::Box, {0.16f, 0.5f}, Color::White(), 4);
    }
    // The touch area is the full button size whichever look is used, so fitting the picture inside
    // the box does not change where a press counts.
    Collider(button, kPauseButtonSize);
    button->AddComponent<Pause>()->Dialog_Pause = dialog;
    AttachSpriteButtonFeel(button);
    return button;
}

// The board has its own canvas, and the countdown's component is made before the buttons because
// their callbacks need a reference to it. The link back to the "No thanks" button is set once that
// button exists.
GameObject* BuildContinueBoard() {
    GameObject* board = widgets::OwnCanvas(GameObject::Create("continueBoard"), kBoardCanvasOrder);
    widgets::Dim(board);
    GameObject* panel = widgets::Node(&board->transform(), "bang", {0.5f, 0.5f}, {0, -10}, kContinuePanel);
    const bool art = SkinPanel(widgets::Plate(panel, kPanel, kContinuePanel), sprites::kPanel);
    if (art) widgets::Icon(&panel->transform(), "dau", sprites::kPanelHeader, {0.5f, 0.5f}, {0, 205}, {430, 100});
    widgets::TextNode(&panel->transform(), "txtTitle", "Continue?", {0, art ? 212.f : 150.f}, {500, 60}, art ? 40 : 44, art ? Color::White() : kGold);
    engine::Text* offer = widgets::TextNode(&panel->transform(), "txtOffer", "Watch a video for more hearts and time", {0, 118}, {520, 40}, 24, art ? kInk : Color::White());
    // The outline suits light words on the plain dark plate; dark ink on the drawn panel is shown
    // without it.
    if (art) offer->outline = Color::Clear();

    // The countdown fills a faint ring clockwise.
    const Vector2 ring{130, 130};
    // The faint full ring behind the countdown, with the same place and size as the fill so that
    // the two line up. The circle is set first and stays if the drawn ring can't be applied.
    auto* disc = widgets::Node(&panel->transform(), "vong", {0.5f, 0.5f}, {0, 35}, ring)->AddComponent<engine::Image>();
    disc->sprite = art::Circle(130, ring);
    if (ApplySprite(disc, sprites::kCountdownRing)) disc->color = {0.45f, 0.38f, 0.55f, 0.3f};
    else disc->color = {1, 1, 1, 0.15f};
    disc->raycastTarget = false;
    GameObject* countdown = widgets::Node(&panel->transform(), "countdown", {0.5f, 0.5f}, {0, 35}, ring);
    auto* fill = countdown->AddComponent<engine::Image>();
    fill->sprite = art::Circle(130, ring);
    fill->color = kGold;
    ApplySprite(fill, sprites::kCountdownRing);
    // Set after the picture is applied, so the radial fill holds for the drawn ring and the plain
    // circle alike. An amount of 0 starts the ring empty.
    fill->fillMethod = engine::Image::FillMethod::Radial360;
    fill->fillAmount = 0;
    fill->raycastTarget = false;
    auto* code = countdown->AddComponent<Continue_code>();

    // The callbacks hold a checked reference instead of the raw pointer, so a press after the
    // component is gone does nothing.
    engine::Ref<Continue_code> ref(code);
    widgets::PillButton(&panel->transform(), kWatchButton, "Watch video", {0, -75}, {320, 96}, kGood, [ref] {
        if (ref) ref->buttonCOntinue();
    }, true, sprites::kButtonGreen, sprites::kButtonVideo);
    engine::Button* noThanks = widgets::PillButton(&panel->transform(), kNoThanksButton, "No thanks", {0, -152}, {180, 56}, kPlain, [ref] {
        if (ref) ref->buttoNotks();
    }, false, sprites::kButtonBlue);
    code->objButtonNotks = &noThanks->gameObject();
    board->SetActive(false);
    return board;
}

// Takes a reference to the manager because both ways of confirming, the button and the Return key,
// end in its EnterName.
GameObject* BuildNameBoard(const engine::Ref<GameManager>& gm) {
    GameObject* board = widgets::OwnCanvas(GameObject::Create("enternameBoard"), kBoardCanvasOrder);
    widgets::Dim(board);
    // The wide panel's art is 7.6 by 4.2.
    GameObject* panel = widgets::Node(&board->transform(), "bang", {0.5f, 0.5f}, {0, 20}, kNamePanel);
    const bool art = SkinPanel(widgets::Plate(panel, kPanel, kNamePanel), sprites::kPanelWide);
    if (art) widgets::Icon(&panel->transform(), "vuong_mien", sprites::kCrown, {0.5f, 0.5f}, {0, 190}, {110, 84});
    engine::Text* title = widgets::TextNode(&panel->transform(), "txtTitle", "A place on the leaderboard!", {0, art ? 100.f : 115.f}, {600, 56}, art ? 36 : 38, art ? kInkSoft : kGold);
    engine::Text* ask = widgets::TextNode(&panel->transform(), "txtAsk", "Your name", {0, art ? 55.f : 62.f}, {600, 36}, 26, art ? kInk : Color::White());
    if (art) title->outline = ask->outline = Color::Clear();

    // The field is the board's child "InputField", as the controller reads it.
    GameObject* fieldObject = widgets::Node(&board->transform(), GameManager::kNameField, {0.5f, 0.5f}, {0, 15}, {440, 80});
    ApplySprite(widgets::Plate(fieldObject, {1, 1, 1, 1}, {440, 80}), sprites::kInputField);
    auto* field = fieldObject->AddComponent<engine::InputField>();
    field->characterLimit = kNameCharacterLimit;
    // Makes a text child stretched over the whole field. The anchors span the parent and the
    // negative width trims it, so the 440 wide field leaves 400 for the words. The typed text and
    // the placeholder share this, so they line up.
    auto inner = [&](const char* name, const char* text, Color color) {
        GameObject* go = GameObject::Create(name, &fieldObject->transform());
        auto* rt = go->AddComponent<engine::RectTransform>();
        rt->anchorMin = {0, 0};
        rt->anchorMax = {1, 1};
        rt->sizeDelta = {-40, 0};
        engine::Text* label = widgets::Label(go, text, 30, color, engine::TextAnchor::MiddleLeft);
        label->outline = Color::Clear();
        label->bold = false;
        // A typed name is shown as typed, markup and all.
        label->richText = false;
        return label;
    };
    field->textComponent = inner("Text", "", {0.1f, 0.1f, 0.15f, 1});
    field->placeholder = inner("Placeholder", "Type your name", {0.5f, 0.5f, 0.55f, 1});

    // With the art the confirm button is the round tick.
    widgets::PillButton(&panel->transform(), kNameConfirmButton, "OK", {0, art ? -98.f : -105.f}, art ? Vector2{96, 96} : Vector2{200, 64}, kGood, [gm] {
        if (gm) gm->EnterName();
    }, true, nullptr, sprites::kButtonOk);
    // Return in the field confirms too; an edit ended by a tap elsewhere does not.
    engine::Ref<GameObject> boardRef(board);
    // The text passed in is ignored. The check that the board is still active keeps an edit that
    // ends after the board was hidden from confirming a name.
    field->onEndEdit.push_back([gm, boardRef](const std::string&) {
        if (gm && boardRef && boardRef->activeSelf() && engine::Input::GetKeyDown(engine::KeyCode::Return)) gm->EnterName();
    });
    board->SetActive(false);
    return board;
}

// Unlike the boards this starts visible: the screen opens black, clears over kCoverFadeSeconds,
// and the object is then switched off.
GameObject* BuildBlackCover() {
    GameObject* cover = widgets::OwnCanvas(GameObject::Create("BgBlack_Out"), kCoverCanvasOrder);
    auto* black = cover->AddComponent<engine::Image>();
    black->color = Color::Black();
    // It never takes a press, even before it has faded.
    black->raycastTarget = false;
    const engine::TweenHandle fade = engine::Tween::FadeTo(cover, 0, kCoverFadeSeconds);
    // On real time, so a pause in the first moments does not keep the screen dark.
    engine::Tween::SetUnscaled(fade);
    // The reference is checked when the fade ends, since the cover may have been destroyed by
    // then.
    engine::Ref<GameObject> ref(cover);
    engine::Tween::OnComplete(fade, [ref] {
        if (ref) ref->SetActive(false);
    });
    return cover;
}

// Six star bursts of differing size and colour, placed around a point 2 units above the camera's
// centre and hidden until the win.
GameObject* BuildFireworks(Transform* camera) {
    GameObject* fx = Child(camera, "EffFireWork", {0, 2, kEndScreenZ}, false);
    const struct {
        float x, y, size;
        Color color;
    } bursts[] = {{-9, 4, 3.2f, {1, 0.4f, 0.5f, 0.9f}}, {8, 5, 3.6f, {1, 0.85f, 0.3f, 0.9f}}, {-3, 6.5f, 2.4f, {0.5f, 0.8f, 1, 0.9f}},
                  {4, 2.5f, 2.0f, {0.7f, 1, 0.5f, 0.9f}}, {-12, 0.5f, 2.2f, {1, 0.6f, 0.95f, 0.9f}}, {12, 1, 2.6f, {1, 1, 0.6f, 0.9f}}};
    int i = 0;
    std::vector<engine::SpriteRenderer*> shown;
    for (const auto& b : bursts) {
        GameObject* burst = Child(&fx->transform(), "phao_" + std::to_string(++i), {b.x, b.y, 0});
        auto* r = Sprite(burst, scenery::Shape::Star, {b.size, b.size}, b.color, 8);
        if (ApplySprite(r, sprites::kFireworkBurst)) {
            // Sparks thrown out around the burst, in its colour.
            for (int k = 0; k < 6; ++k) {
                // 1.047 radians is about 60 degrees, so six sparks make a full turn, started at
                // 0.5 so that none lies straight along an axis. Distance and scale follow the
                // burst: size 3.2 puts its sparks about 1.98 units out at a scale of about 0.71.
                const float a = 1.047f * static_cast<float>(k) + 0.5f;
                if (auto* spark = AddArt(&burst->transform(), "tia_" + std::to_string(k + 1), sprites::kFireworkSpark,
                                         {std::cos(a) * b.size * 0.62f, std::sin(a) * b.size * 0.62f, 0}, "Foreground", 9,
                                         b.size / 4.5f))
                    spark->color = {b.color.r, b.color.g, b.color.b, 1};
            }
        }
        // The bloom gets the bursts alone; the sparks are left out of this list.
        shown.push_back(r);
    }
    Bloom(fx, shown, 1.4f);
    // Its sound plays as it first shows.
    auto* bang = Sound(fx, SoundClip(SoundId::Fireworks));
    bang->playOnAwake = true;
    return fx;
}

// Needs a canvas, which the caller checks. The heart hint sits 50 units above the floor hints and
// both are 48 high, so they don't overlap if shown together.
void BuildHints(GameScene& scene, GameManager* gm) {
    GameObject* canvas = scene.canvas;
    gm->txtHeart = &widgets::TextNode(&canvas->transform(), "txtHeart", "Hearts keep you charming - pick them up!", {0, 150}, {900, 48}, 30, kGold, engine::TextAnchor::MiddleCenter)
                        ->gameObject();
    AttachHintPulse(gm->txtHeart.get());
    gm->txtHeart->SetActive(false);
    const char* floors[] = {
        "The stairs at the corridor ends lead to other floors",
        "Floor 2: points x1.2, rivals are tougher",
        "Floor 3: points x1.4, rivals are tougher still",
        "Floor 4: points x2, the toughest rivals",
    };
    // The order matters: entry 0 is the general hint about the stairs, and entries 1 to 3 speak of
    // floors 2 to 4. The count must match the array above.
    for (int i = 0; i < 4; ++i) {
        GameObject* hint = &widgets::TextNode(&canvas->transform(), "txtFloor_" + std::to_string(i), floors[i], {0, 100}, {1000, 48}, 30, kGold, engine::TextAnchor::MiddleCenter)
                                ->gameObject();
        AttachHintPulse(hint);
        hint->SetActive(false);
        gm->lstTxtFloor.emplace_back(hint);
    }
}

}  // namespace

// The manager is created first because the name board's callbacks refer to it, and the pause
// dialog comes before the button that opens it.
GameManager* BuildController(GameScene& scene) {
    Transform* camera = scene.camera ? &scene.camera->transform() : nullptr;
    GameObject* controller = GameObject::Create("GameManager");
    auto* gm = controller->AddComponent<GameManager>();
    engine::Ref<GameManager> ref(gm);

    gm->Dialog_Pause = BuildPauseDialog(camera);
    BuildPauseButton(camera, gm->Dialog_Pause.get());
    gm->continueBoard = BuildContinueBoard();
    gm->enternameBoard = BuildNameBoard(ref);
    gm->EffFireWork = BuildFireworks(camera);
    if (scene.canvas) BuildHints(scene, gm);
    gm->BgBlack_Out = BuildBlackCover();
    // The dialogs shrink to fit a narrow screen: the pause dialog on the camera to the view's width,
    // the boards' panels to the canvas's.
    engine::Ref<GameObject> pause(gm->Dialog_Pause), cont(gm->continueBoard), name(gm->enternameBoard);
    controller->AddComponent<ViewLayout>()->arrange = [pause, cont, name](const ViewShape& view) {
        if (pause) {
            // Shrinks but never enlarges, keeping 4% of the view's width free. A half width of 7
            // gives exactly 1; a half width of 5 gives 9.6 / 13.44, about 0.71.
            const float k = std::min(1.f, 2 * view.halfWidth * 0.96f / kPauseDialogWidth);
            pause->transform().localScale = {k, k, 1};
        }
        for (const auto& [board, width] : {std::pair{cont, kContinuePanel.x}, std::pair{name, kNamePanel.x}}) {
            // Relies on both boards naming their panel "bang"; with another name nothing is found
            // and the panel keeps its full size.
            engine::Transform* panel = board ? board->transform().Find("bang") : nullptr;
            // Leaves 12 canvas units free on each side. A canvas 500 wide scales the continue
            // panel to 476 / 560 = 0.85 and the name panel to about 0.73.
            const float k = std::min(1.f, (view.canvasWidth - 24) / width);
            if (panel) panel->localScale = {k, k, 1};
        }
    };
    scene.controller = gm;
    return gm;
}


}  // namespace game
