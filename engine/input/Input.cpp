#include "engine/input/Input.h"

#include <array>
#include <cstddef>
#include <utility>

namespace engine {

namespace {

constexpr std::size_t kKeyCount = static_cast<std::size_t>(KeyCode::Count);

struct PointerConsumer {
    int id;
    std::function<void()> call;
};

struct State {
    std::vector<InputEvent> queue;

    bool held = false, down = false, up = false;
    Vector2 position{};
    Vector2 pressPosition{};
    float scroll = 0;
    std::string text;
    std::array<bool, kKeyCount> keyHeld{}, keyDown{}, keyUp{};

    std::vector<PointerConsumer> consumers;
    int nextConsumerId = 1;
};

State& S() {
    static State state;
    return state;
}

// A key the platform may have mapped from outside our table; those are ignored.
bool KeyIndex(KeyCode key, std::size_t& index) {
    auto i = static_cast<std::size_t>(key);
    if (key == KeyCode::None || i >= kKeyCount) return false;
    index = i;
    return true;
}

// Applies one event. Returns false, changing nothing, when the event would hide an edge this
// frame already shows (a second tap, a second press of a key): it waits for the next frame.
bool Apply(State& s, const InputEvent& e) {
    using Kind = InputEvent::Kind;
    std::size_t k = 0;
    switch (e.kind) {
        case Kind::PointerDown:
            if (s.down) return false;
            s.position = e.position;
            if (!s.held) {  // a repeated press while held is a platform echo, not a new press
                s.held = true;
                s.down = true;
                s.pressPosition = e.position;
            }
            return true;
        case Kind::PointerUp:
            if (s.up) return false;
            s.position = e.position;
            if (s.held) {
                s.held = false;
                s.up = true;
            }
            return true;
        case Kind::PointerMove:
            s.position = e.position;
            return true;
        case Kind::KeyDown:
            if (!KeyIndex(e.key, k)) return true;
            if (s.keyDown[k]) return false;
            if (!s.keyHeld[k]) {  // key repeat keeps the key held without a new edge
                s.keyHeld[k] = true;
                s.keyDown[k] = true;
            }
            return true;
        case Kind::KeyUp:
            if (!KeyIndex(e.key, k)) return true;
            if (s.keyUp[k]) return false;
            if (s.keyHeld[k]) {
                s.keyHeld[k] = false;
                s.keyUp[k] = true;
            }
            return true;
        case Kind::Text:
            s.text += e.text;
            return true;
        case Kind::Scroll:
            s.scroll += e.scroll;
            return true;
    }
    return true;
}

// Spelled as the enumerators are, in their order.
constexpr std::array<std::string_view, kKeyCount> kKeyNames = {
    "None", "Escape", "Return", "Backspace", "Delete", "Tab", "Space", "Left", "Right", "Up", "Down", "Home", "End",
    "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M", "N", "O", "P", "Q", "R", "S", "T", "U", "V", "W",
    "X", "Y", "Z", "Alpha0", "Alpha1", "Alpha2", "Alpha3", "Alpha4", "Alpha5", "Alpha6", "Alpha7", "Alpha8", "Alpha9",
    "F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12", "BackQuote"};
static_assert(kKeyNames.back() == "BackQuote", "one name per key, in the enumerators' order");

}  // namespace

KeyCode KeyCodeFromName(std::string_view name) {
    for (std::size_t i = 1; i < kKeyNames.size(); ++i)
        if (kKeyNames[i] == name) return static_cast<KeyCode>(i);
    return KeyCode::None;
}

bool Input::GetMouseButton(int button) { return button == 0 && S().held; }
bool Input::GetMouseButtonDown(int button) { return button == 0 && S().down; }
bool Input::GetMouseButtonUp(int button) { return button == 0 && S().up; }
Vector3 Input::mousePosition() { return {S().position.x, S().position.y, 0}; }
Vector3 Input::pressPosition() { return {S().pressPosition.x, S().pressPosition.y, 0}; }
float Input::mouseScrollDelta() { return S().scroll; }

bool Input::GetKey(KeyCode key) {
    std::size_t k = 0;
    return KeyIndex(key, k) && S().keyHeld[k];
}
bool Input::GetKeyDown(KeyCode key) {
    std::size_t k = 0;
    return KeyIndex(key, k) && S().keyDown[k];
}
bool Input::GetKeyUp(KeyCode key) {
    std::size_t k = 0;
    return KeyIndex(key, k) && S().keyUp[k];
}

const std::string& Input::inputString() { return S().text; }

void Input::Queue(InputEvent e) { S().queue.push_back(std::move(e)); }

void Input::BeginFrame() {
    State& s = S();
    s.down = s.up = false;
    s.keyDown.fill(false);
    s.keyUp.fill(false);
    s.text.clear();
    s.scroll = 0;
    std::size_t applied = 0;
    while (applied < s.queue.size() && Apply(s, s.queue[applied])) ++applied;
    // Whatever could not show this frame keeps its order for the next one.
    s.queue.erase(s.queue.begin(), s.queue.begin() + static_cast<std::ptrdiff_t>(applied));
}

void Input::Reset() {
    State& s = S();
    // Consumers belong to installed systems, so they outlive a reset of the state.
    std::vector<PointerConsumer> consumers = std::move(s.consumers);
    const int nextId = s.nextConsumerId;
    s = State{};
    s.consumers = std::move(consumers);
    s.nextConsumerId = nextId;
}

int Input::AddPointerConsumer(std::function<void()> consumer) {
    State& s = S();
    const int id = s.nextConsumerId++;
    s.consumers.push_back({id, std::move(consumer)});
    return id;
}

void Input::RemovePointerConsumer(int id) {
    std::erase_if(S().consumers, [id](const PointerConsumer& c) { return c.id == id; });
}

namespace {
std::function<bool()>& PointerCapture() {
    static std::function<bool()> capture;
    return capture;
}
}  // namespace

void Input::SetPointerCapture(std::function<bool()> capture) { PointerCapture() = std::move(capture); }

void Input::DispatchPointer() {
    if (PointerCapture() && PointerCapture()()) return;
    // A consumer may add or remove consumers; the ones removed before their turn are skipped.
    std::vector<int> ids;
    for (const auto& c : S().consumers) ids.push_back(c.id);
    for (int id : ids) {
        std::function<void()> call;
        for (const auto& c : S().consumers)
            if (c.id == id) call = c.call;
        if (call) call();
    }
}

}  // namespace engine
