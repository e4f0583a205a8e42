#pragma once
#include <memory>

namespace engine {

// Base of everything a handle can point at: a lifetime token that handles watch.
class Object {
public:
    Object() = default;
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object() = default;

    std::weak_ptr<const char> lifetime() const { return life_; }

protected:
    // Handles read empty from this moment on, even before the memory is freed.
    void EndLifetime() { life_.reset(); }

private:
    std::shared_ptr<const char> life_ = std::make_shared<const char>('\0');
};

// A weak reference: reads empty (nullptr) once its object has been destroyed.
template <typename T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) { Reset(target); }

    template <typename U>
    Ref(const Ref<U>& other) : ptr_(other.ptr_), life_(other.life_) {}

    void Reset(T* target = nullptr) {
        ptr_ = target;
        life_ = target ? static_cast<const Object*>(target)->lifetime() : std::weak_ptr<const char>{};
    }

    T* get() const { return life_.expired() ? nullptr : ptr_; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& other) const { return get() == other.get(); }

private:
    template <typename U>
    friend class Ref;
    T* ptr_ = nullptr;
    std::weak_ptr<const char> life_;
};

}  // namespace engine
