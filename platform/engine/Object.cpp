/*
 * Ties each object's lifetime to a slot in a shared table, so that weak handles stop resolving
 * once it is destroyed.
 */
#include "platform/engine/Object.h"

namespace Platform {
namespace Detail {

std::uint32_t ObjectTable::Acquire(Object* object) {
    std::uint32_t slot;
    if (!free_.empty()) {
        slot = free_.back();
        free_.pop_back();
    } else {
        slot = static_cast<std::uint32_t>(slots_.size());
        slots_.push_back({});
    }
    slots_[slot].object = object;
    return slot;
}

void ObjectTable::Release(std::uint32_t slot) {
    slots_[slot].object = nullptr;
    // Must change before the slot is reused, or old handles would match its next occupant.
    ++slots_[slot].generation;
    free_.push_back(slot);
}

}  // namespace Detail

namespace {
int g_nextInstanceId = 0;
}

Object::Object() {
    slot_ = Detail::ObjectTable::Acquire(this);
    generation_ = Detail::ObjectTable::GenerationOf(slot_);
    instanceId_ = ++g_nextInstanceId;
}

Object::~Object() { MarkDestroyed(); }

void Object::MarkDestroyed() {
    // The destructor also runs after an earlier MarkDestroyed; a second release would hand one
    // slot to two objects.
    if (slot_ == 0) return;
    Detail::ObjectTable::Release(slot_);
    slot_ = 0;
}

}  // namespace Platform
