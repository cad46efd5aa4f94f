#pragma once
#include <memory>

namespace engine {

// Shared by an object and every handle to it; the object clears it when it is destroyed.
struct Lifetime {
    bool alive = true;
};

// Implemented by GameObject and Component: anything a Ref can point at.
class Object {
public:
    Object() : lifetime_(std::make_shared<Lifetime>()) {}
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object() { lifetime_->alive = false; }
    const std::shared_ptr<Lifetime>& lifetime() const { return lifetime_; }
    // True until Destroy has taken effect; kept beside the object too, so the frame's passes
    // need not reach the shared block.
    bool alive() const { return alive_; }

    // Called by the world when the object goes; every Ref to it tests false from then on.
    void MarkDestroyed() {
        alive_ = false;
        lifetime_->alive = false;
    }

private:
    std::shared_ptr<Lifetime> lifetime_;
    bool alive_ = true;
};

// A handle that tests false once its target is destroyed, so a destroyed thing is never reached.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) : ptr_(target), life_(target ? target->lifetime() : nullptr) {}
    template <class U>
    Ref(const Ref<U>& other) : ptr_(other.get()), life_(other.get() ? other.get()->lifetime() : nullptr) {}

    T* get() const { return (life_ && life_->alive) ? ptr_ : nullptr; }
    explicit operator bool() const { return get() != nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    bool operator==(const Ref& o) const { return get() == o.get(); }
    bool operator==(const T* o) const { return get() == o; }
    void reset() { ptr_ = nullptr; life_.reset(); }

private:
    T* ptr_ = nullptr;
    std::shared_ptr<Lifetime> life_;
};

}  // namespace engine
