// Handles to scene objects and components.
//
// Game code never keeps a raw pointer to an object or component across frames: it keeps a Ref<T>.
// Every object and component owns a small shared life block; destroying the target clears the
// block, so every Ref to it reads as none from then on (operator bool is false, get() is null,
// and -> throws instead of touching freed memory).
#pragma once

#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>

namespace plat {

struct LifeBlock {
    bool alive = true;
};

// Base of SceneObject and Component: carries the life block that handles watch.
class Lifetime {
  public:
    Lifetime() : life_(std::make_shared<LifeBlock>()) {}
    // A copy is a new thing with its own life; handles never follow a copy.
    Lifetime(const Lifetime&) : life_(std::make_shared<LifeBlock>()) {}
    Lifetime& operator=(const Lifetime&) { return *this; }
    virtual ~Lifetime() { life_->alive = false; }

    const std::shared_ptr<LifeBlock>& lifeBlock() const { return life_; }
    bool alive() const { return life_->alive; }

  protected:
    friend class World;
    void markDead() { life_->alive = false; }

  private:
    std::shared_ptr<LifeBlock> life_;
};

class MissingReference : public std::logic_error {
  public:
    using std::logic_error::logic_error;
};

template <class T>
class Ref {
  public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) : ptr_(p), life_(p ? p->lifeBlock() : nullptr) {}
    Ref(T& p) : Ref(&p) {}
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) : ptr_(other.rawPointer()), life_(other.rawLife()) {}

    T* get() const { return (life_ && life_->alive) ? ptr_ : nullptr; }
    explicit operator bool() const { return get() != nullptr; }
    T* operator->() const { return &deref(); }
    T& operator*() const { return deref(); }

    // Identity, not liveness: a dead handle still equals another dead handle to the same target,
    // so it can be found and removed from lists.
    template <class U>
    bool operator==(const Ref<U>& o) const {
        return static_cast<const void*>(life_.get()) == static_cast<const void*>(o.rawLife().get());
    }
    bool operator==(std::nullptr_t) const { return get() == nullptr; }
    bool operator==(const T* p) const { return get() == p; }

    void reset() {
        ptr_ = nullptr;
        life_.reset();
    }

    // For the handle machinery only.
    T* rawPointer() const { return ptr_; }
    const std::shared_ptr<LifeBlock>& rawLife() const { return life_; }

  private:
    T& deref() const {
        T* p = get();
        if (!p) throw MissingReference("use of a destroyed or missing object");
        return *p;
    }
    T* ptr_ = nullptr;
    std::shared_ptr<LifeBlock> life_;
};

// Checked downcast of a handle: none when the target is not a U.
template <class U, class T>
Ref<U> refCast(const Ref<T>& r) {
    T* p = r.get();
    if (!p) return {};
    return Ref<U>(dynamic_cast<U*>(p));
}

}  // namespace plat
