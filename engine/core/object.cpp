/*
 * Numbers objects from 1 and clears the shared life flag on destruction.
 */
#include "engine/core/object.h"

#include <atomic>

namespace engine {

namespace {
std::atomic<std::uint64_t> g_nextId{1};
}

Object::Object() : id_(g_nextId++), life_(std::make_shared<ObjectLife>()) {}

Object::~Object() { life_->alive = false; }

}  // namespace engine
