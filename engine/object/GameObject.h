#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <typeinfo>
#include <ostream>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/object/Behaviour.h"
#include "engine/object/Component.h"
#include "engine/object/Transform.h"

namespace engine {

// An object's tag: a string whose every change is noted, so tag searches can keep their answers
// until something they depend on changes.
class Tag {
public:
    Tag(std::string value = "Untagged") : value_(std::move(value)) {}
    Tag(const char* value) : value_(value) {}
    Tag(const Tag& other) : value_(other.value_) {}
    Tag& operator=(const Tag& other) { return *this = other.value_; }
    Tag& operator=(std::string value);
    Tag& operator=(const char* value) { return *this = std::string(value); }
    const std::string& str() const { return value_; }
    operator const std::string&() const { return value_; }
    bool operator==(std::string_view other) const { return value_ == other; }
    friend std::ostream& operator<<(std::ostream& os, const Tag& t) { return os << t.value_; }

private:
    std::string value_;
};

class GameObject : public Object {
public:
    std::string name;
    Tag tag;

    // A new root object in the active scene, or a child of `parent`.
    static GameObject* Create(std::string name, Transform* parent = nullptr);

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }
    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool value);
    bool CompareTag(std::string_view t) const { return tag == t; }
    // Some behaviour of this object overrides OnBecameVisible or OnBecameInvisible.
    bool listensForVisibility() const { return visibilityListeners_ > 0; }
    int scene() const;  // the handle of the scene this object belongs to
    // Changes whenever a component is added or set to go, so lists drawn from the components can
    // tell they are stale.
    std::uint32_t componentsVersion() const { return componentsVersion_; }
    // The same for every object at once: unchanged means no object's components changed.
    static std::uint64_t componentChanges() { return componentChanges_; }

    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = owned.get();
        if constexpr (std::is_base_of_v<Behaviour, T>) {
            raw->pointerHooks_ = PointerHooks::Of<T>();
            raw->frameHooks_ = FrameHooks::Of<T>();
            raw->triggerHooks_ = TriggerHooks::Of<T>();
        }
        Attach(std::move(owned));
        return raw;
    }
    // Components look each other up every frame, so the last few answers are kept until the
    // object's components change.
    template <class T>
    T* GetComponent() const {
        const std::type_info* type = &typeid(T);
        for (const Lookup& l : lookups_)
            if (l.type == type) return static_cast<T*>(l.found);
        T* found = nullptr;
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyPending_) {
                found = t;
                break;
            }
        lookups_[nextLookup_] = {type, found};
        nextLookup_ = (nextLookup_ + 1) % lookups_.size();
        return found;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyPending_) out.push_back(t);
        return out;
    }
    // Depth-first from this object; inactive objects only when asked.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) return nullptr;
        if (T* t = GetComponent<T>()) return t;
        for (Transform* c : transform_.children())
            if (T* t = c->gameObject().template GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        CollectInChildren<T>(out, includeInactive);
        return out;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
    // Calls `fn` on every Behaviour of this object (enabled or not), safe against additions.
    template <class Fn>
    void ForEachBehaviour(Fn&& fn) {
        std::vector<Ref<Behaviour>> list;
        for (auto& c : components_)
            if (auto* b = AsBehaviour(c.get())) list.emplace_back(b);
        for (auto& r : list)
            if (r) fn(*r);
    }

    // The first active object with this name in any loaded scene.
    static GameObject* Find(std::string_view name);
    static GameObject* FindWithTag(std::string_view tag);
    static std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag);

    ~GameObject() override;

private:
    friend class World;
    friend class Transform;
    explicit GameObject(std::string n);
    void Attach(std::unique_ptr<Component> c);
    void RefreshActiveInHierarchy();
    template <class T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !activeInHierarchy_) return;
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyPending_) out.push_back(t);
        for (Transform* c : transform_.children()) c->gameObject().template CollectInChildren<T>(out, includeInactive);
    }

    Transform transform_;
    std::vector<std::unique_ptr<Component>> components_;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool destroyPending_ = false;
    int scene_ = 0;
    int visibilityListeners_ = 0;  // behaviours here whose class has OnBecameVisible/Invisible
    struct Lookup {
        const std::type_info* type = nullptr;
        void* found = nullptr;
    };
    mutable std::array<Lookup, 4> lookups_{};
    mutable std::size_t nextLookup_ = 0;
    std::uint32_t componentsVersion_ = 0;
    static inline std::uint64_t componentChanges_ = 0;
    void ForgetLookups() {
        ++componentsVersion_;
        ++componentChanges_;
        lookups_ = {};
        nextLookup_ = 0;
    }
};

template <class T>
T* Component::GetComponent() const {
    return gameObject_->GetComponent<T>();
}

}  // namespace engine
