#pragma once
// Base of everything that lives in a scene, and the weak handles that refer
// to it. A handle reads as none once its target has been destroyed.

#include <cstdint>
#include <memory>
#include <string>

namespace engine {

// Shared between an object and every handle to it; cleared on destruction.
struct ObjectLife {
    bool alive = true;
};

class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    std::uint64_t GetInstanceID() const { return id_; }
    const std::shared_ptr<ObjectLife>& life() const { return life_; }
    // False once destroyed (the memory is gone) or marked for destruction.
    bool IsAlive() const { return life_->alive && !pendingDestroy_; }
    bool IsPendingDestroy() const { return pendingDestroy_; }

protected:
    friend class World;
    void MarkPendingDestroy() { pendingDestroy_ = true; }
    void MarkDead() { life_->alive = false; }

private:
    std::uint64_t id_;
    std::shared_ptr<ObjectLife> life_;
    bool pendingDestroy_ = false;
};

// Weak handle to an object (or to an interface it implements).
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    template <class U>
    Ref(U* p) {
        if (p) {
            ptr_ = p;
            life_ = p->life();
        }
    }
    template <class U>
    Ref(const Ref<U>& o) : ptr_(o.get()), life_(o.life()) {}
    // For interfaces that do not derive from Object: the owner's life decides.
    Ref(T* p, std::shared_ptr<ObjectLife> life) : ptr_(p), life_(p ? std::move(life) : nullptr) {}

    T* get() const { return life_ && life_->alive ? ptr_ : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& o) const { return get() == o.get(); }
    bool operator==(const T* p) const { return get() == p; }
    void reset() {
        ptr_ = nullptr;
        life_.reset();
    }
    const std::shared_ptr<ObjectLife>& life() const { return life_; }

private:
    T* ptr_ = nullptr;
    std::shared_ptr<ObjectLife> life_;
};

}  // namespace engine
