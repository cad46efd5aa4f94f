#pragma once
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <type_traits>

#include "engine/object/Component.h"
#include "engine/routine/Routine.h"

namespace engine {

class Collider2D;
struct PointerEventData;

// A component with `enabled` and the lifecycle hooks. Every hook is empty by default.
class Behaviour : public Component {
public:
    bool enabled() const { return enabled_; }
    void SetEnabled(bool value);
    // Enabled and on an active object.
    bool isActiveAndEnabled() const;

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void FixedUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnTriggerEnter2D(Collider2D&) {}
    virtual void OnTriggerStay2D(Collider2D&) {}
    virtual void OnTriggerExit2D(Collider2D&) {}
    virtual void OnMouseDown() {}
    virtual void OnMouseUp() {}
    virtual void OnMouseDrag() {}
    virtual void OnBecameInvisible() {}
    virtual void OnBecameVisible() {}
    virtual void OnGUI() {}
    virtual void OnPointerDown(PointerEventData&) {}
    virtual void OnPointerUp(PointerEventData&) {}
    virtual void OnPointerClick(PointerEventData&) {}
    virtual void OnBeginDrag(PointerEventData&) {}
    virtual void OnDrag(PointerEventData&) {}
    virtual void OnEndDrag(PointerEventData&) {}

    // Runs the routine at once up to its first wait.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(RoutineHandle handle);
    void StopAllRoutines();

    // Calls `method` once after `seconds` of scaled time; runs while disabled, dies with the component.
    template <class T>
    void Invoke(void (T::*method)(), float seconds) {
        T* self = static_cast<T*>(this);
        ScheduleInvoke([self, method] { (self->*method)(); }, seconds, MethodKey(method));
    }
    template <class T>
    void CancelInvoke(void (T::*method)()) { CancelInvokeKey(MethodKey(method)); }
    template <class T>
    bool IsInvoking(void (T::*method)()) const { return IsInvokingKey(MethodKey(method)); }
    void CancelInvoke();
    bool IsInvoking() const;
    // The untyped form behind Invoke; `key` groups calls for cancelling.
    void ScheduleInvoke(std::function<void()> call, float seconds, std::string key = {});
    void CancelInvokeKey(const std::string& key);
    bool IsInvokingKey(const std::string& key) const;

    // Identifies a method for CancelInvoke and IsInvoking.
    template <class M>
    static std::string MethodKey(M method) {
        std::string key(sizeof(M), '\0');
        std::memcpy(key.data(), &method, sizeof(M));
        return key;
    }

    bool started() const { return started_; }
    // The frame hooks this component's class overrides (FrameHooks bits), recorded when it is added.
    unsigned frameHooks() const { return frameHooks_; }
    // The UI pointer hooks this component's class overrides (PointerHooks bits), recorded when it
    // is added, so UI events can bubble to the nearest object that really handles them.
    unsigned pointerHooks() const { return pointerHooks_; }
    // The trigger hooks this component's class overrides (TriggerHooks bits), recorded when it is
    // added, so the contact pass calls only the behaviours that listen.
    unsigned triggerHooks() const { return triggerHooks_; }

protected:
    Behaviour() { isBehaviour_ = true; }
    // Engine components that need no per-frame calls turn this off in their constructor.
    bool receivesFrameCalls_ = true;

private:
    friend class World;
    friend class GameObject;
    friend class Frame;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enableCalled_ = false;  // OnEnable ran and OnDisable has not yet
    bool pendingBuild_ = false;
    bool inFrame_ = false;      // the frame calls it at all (receivesFrameCalls_ when it was added)
    bool inHookLists_ = false;  // held by the hook lists: in the frame, enabled, on an active object
    bool inUnstarted_ = false;  // and by the unstarted list, until its Start has run
    uint64_t frameOrder_ = 0;   // when it joined the frame; the hook lists keep this order
    unsigned pointerHooks_ = 0;
    unsigned frameHooks_ = ~0u;  // everything until AddComponent knows the class
    unsigned triggerHooks_ = ~0u;
};

// Sets `bit` in m when class T overrides hook `name`: `&T::name` then has a type other than the
// base's `Hook`, or cannot be taken at all (an override made private, an overload). Used by the
// three hook finders below, each with its own `Hook` type.
#define ENGINE_OVERRIDDEN_HOOK(name, bit)                                       \
    if constexpr (requires { &T::name; }) {                                     \
        if constexpr (!std::is_same_v<decltype(&T::name), Hook>) m |= bit;      \
    } else {                                                                    \
        m |= bit;                                                               \
    }

// Which per-frame hooks a class overrides, found at compile time: the frame
// calls a hook only on the components whose class has one, and culls for visibility messages only
// the renderers of objects that listen.
struct FrameHooks {
    enum : unsigned { Update = 1, LateUpdate = 2, FixedUpdate = 4, OnGUI = 8, Visibility = 16 };
    using Hook = void (Behaviour::*)();

    template <class T>
    static constexpr unsigned Of() {
        unsigned m = 0;
        ENGINE_OVERRIDDEN_HOOK(Update, Update)
        ENGINE_OVERRIDDEN_HOOK(LateUpdate, LateUpdate)
        ENGINE_OVERRIDDEN_HOOK(FixedUpdate, FixedUpdate)
        ENGINE_OVERRIDDEN_HOOK(OnGUI, OnGUI)
        ENGINE_OVERRIDDEN_HOOK(OnBecameVisible, Visibility)
        ENGINE_OVERRIDDEN_HOOK(OnBecameInvisible, Visibility)
        return m;
    }
};

inline Behaviour* AsBehaviour(Component* c) { return c && c->isBehaviour() ? static_cast<Behaviour*>(c) : nullptr; }

// Which trigger hooks a class overrides, found the same way.
struct TriggerHooks {
    enum : unsigned { Enter = 1, Stay = 2, Exit = 4 };
    using Hook = void (Behaviour::*)(Collider2D&);

    template <class T>
    static constexpr unsigned Of() {
        unsigned m = 0;
        ENGINE_OVERRIDDEN_HOOK(OnTriggerEnter2D, Enter)
        ENGINE_OVERRIDDEN_HOOK(OnTriggerStay2D, Stay)
        ENGINE_OVERRIDDEN_HOOK(OnTriggerExit2D, Exit)
        return m;
    }
};

// Which of the UI pointer hooks a class overrides, found the same way.
struct PointerHooks {
    enum : unsigned { Down = 1, Up = 2, Click = 4, BeginDrag = 8, Drag = 16, EndDrag = 32 };
    using Hook = void (Behaviour::*)(PointerEventData&);

    template <class T>
    static constexpr unsigned Of() {
        unsigned m = 0;
        ENGINE_OVERRIDDEN_HOOK(OnPointerDown, Down)
        ENGINE_OVERRIDDEN_HOOK(OnPointerUp, Up)
        ENGINE_OVERRIDDEN_HOOK(OnPointerClick, Click)
        ENGINE_OVERRIDDEN_HOOK(OnBeginDrag, BeginDrag)
        ENGINE_OVERRIDDEN_HOOK(OnDrag, Drag)
        ENGINE_OVERRIDDEN_HOOK(OnEndDrag, EndDrag)
        return m;
    }
};
#undef ENGINE_OVERRIDDEN_HOOK

}  // namespace engine
