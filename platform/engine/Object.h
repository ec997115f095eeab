#pragma once
// Engine objects, their instance ids and weak handles that read as absent once the object is destroyed.
#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

namespace Platform {

class Object;

namespace Detail {
// Process-wide slot table: a handle is (slot, generation); destroying an object bumps the generation.
struct ObjectSlot {
    Object* object = nullptr;
    std::uint32_t generation = 1;
};
class ObjectTable {
public:
    static std::uint32_t Acquire(Object* object);
    static void Release(std::uint32_t slot);
    static Object* Resolve(std::uint32_t slot, std::uint32_t generation) {
        const auto& s = slots_[slot];
        return s.generation == generation ? s.object : nullptr;
    }
    static std::uint32_t GenerationOf(std::uint32_t slot) { return slots_[slot].generation; }

private:
    static inline std::vector<ObjectSlot> slots_{ObjectSlot{}};  // slot 0 is never used
    static inline std::vector<std::uint32_t> free_;
};
}  // namespace Detail

// Base of everything the engine owns: scene objects and components.
class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    // Unique per object for the whole run; never reused.
    int GetInstanceID() const { return instanceId_; }
    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    // True from Destroy (deferred or immediate) taking effect; handles read absent from then on.
    bool IsDestroyed() const { return slot_ == 0; }

protected:
    // Invalidates every handle to this object; memory stays valid until the engine frees it.
    void MarkDestroyed();

private:
    template <class T>
    friend class Ref;
    std::uint32_t slot_ = 0;
    std::uint32_t generation_ = 0;
    int instanceId_ = 0;
    std::string name_;
};

// True when the object exists and has not been destroyed: the engine's notion of "alive".
inline bool IsAlive(const Object* o) { return o != nullptr && !o->IsDestroyed(); }

// Weak handle to an engine object. Reads as null once the object is destroyed; never dangles.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* object) { Reset(object); }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) {
        Reset(other.Get());
    }

    void Reset(T* object = nullptr) {
        if (object == nullptr || object->IsDestroyed()) {
            slot_ = 0;
            generation_ = 0;
            ptr_ = nullptr;
            return;
        }
        const Object* base = object;
        slot_ = base->slot_;
        generation_ = base->generation_;
        ptr_ = object;
    }

    // The object, or nullptr when absent.
    T* Get() const {
        if (slot_ == 0) return nullptr;
        return Detail::ObjectTable::GenerationOf(slot_) == generation_ ? ptr_ : nullptr;
    }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(const Ref& o) const { return Get() == o.Get(); }
    bool operator==(std::nullptr_t) const { return Get() == nullptr; }
    bool operator==(const T* p) const { return Get() == p; }

private:
    std::uint32_t slot_ = 0;
    std::uint32_t generation_ = 0;
    T* ptr_ = nullptr;
};

}  // namespace Platform
