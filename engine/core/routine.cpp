/*
 * Supplies memory for coroutine frames and records what a suspended routine waits for. Each
 * awaitable fills in a WaitSpec and passes it to SetWait, which stores it in the promise and puts
 * any condition or child in the shared RoutineState. Nothing here resumes a routine after a wait;
 * the stored data describes when that may happen. Awaiting another routine hands its frame to the
 * World and links the parent to the child's state.
 */
#include "engine/core/routine.h"

#include <new>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/time.h"
#include "engine/core/world.h"

namespace engine {

namespace {
// Free lists of frames in size classes of 64 bytes up to 1 KB, carved from
// 64 KB blocks that are kept for the life of the process; larger frames use the heap.
constexpr std::size_t kFrameGrain = 64;
constexpr std::size_t kFrameClasses = 16;
constexpr std::size_t kFrameBlock = 64 * 1024;

// A free frame stores the list link in its own first bytes, so the lists need no extra memory.
// Frames are reused last in, first out within their class.
struct FramePool {
    struct Free {
        Free* next;
    };
    Free* lists[kFrameClasses] = {};
    std::vector<std::unique_ptr<std::byte[]>> blocks;
    std::byte* cur = nullptr;
    std::size_t left = 0;

    void* Take(std::size_t cls) {
        if (Free* f = lists[cls]) {
            lists[cls] = f->next;
            return f;
        }
        const std::size_t bytes = (cls + 1) * kFrameGrain;
        // The tail of the old block is left unused when the next frame does not fit in it.
        if (left < bytes) {
            blocks.push_back(std::make_unique<std::byte[]>(kFrameBlock));  // new[] aligns for any frame
            cur = blocks.back().get();
            left = kFrameBlock;
        }
        void* p = cur;
        cur += bytes;
        left -= bytes;
        return p;
    }
    void Give(void* p, std::size_t cls) {
        auto* f = static_cast<Free*>(p);
        f->next = lists[cls];
        lists[cls] = f;
    }
};

// Never destroyed: frames may still be freed while statics go down.
FramePool& Pool() {
    // One pool per thread, so no locking is needed; a frame joins the pool of the thread that
    // frees it.
    thread_local FramePool* pool = new FramePool;
    return *pool;
}
}  // namespace

void* Routine::promise_type::operator new(std::size_t bytes) {
    if (bytes == 0 || bytes > kFrameGrain * kFrameClasses) return ::operator new(bytes);
    // Sizes round up to a multiple of 64: 1 to 64 bytes give class 0, 200 bytes give 199 / 64 = 3,
    // a 256-byte slot, and 1024 gives 15, the last class. The delete below must use the same limit
    // and formula, or a frame would land in the wrong list.
    return Pool().Take((bytes - 1) / kFrameGrain);
}

void Routine::promise_type::operator delete(void* p, std::size_t bytes) noexcept {
    if (bytes == 0 || bytes > kFrameGrain * kFrameClasses) return ::operator delete(p);
    Pool().Give(p, (bytes - 1) / kFrameGrain);
}

Routine& Routine::operator=(Routine&& o) noexcept {
    if (this != &o) {
        if (handle_) handle_.destroy();
        handle_ = o.handle_;
        o.handle_ = nullptr;
    }
    return *this;
}

// Frees the frame of a routine that was never started; release() leaves the handle empty, so a
// started one is not destroyed twice.
Routine::~Routine() {
    if (handle_) handle_.destroy();
}

// Returning false resumes the parent at once, which covers an empty routine and a child that
// finished within StartRoutine. After release() this object no longer owns the frame.
bool Routine::await_suspend(Handle parent) {
    Handle child = release();
    if (!child) return false;
    Behaviour* owner = parent.promise().owner;
    RoutineHandle h = World::Get().StartRoutine(owner, child);
    if (!h.IsRunning()) return false;  // ended (or stopped) at once: go on
    WaitSpec w;
    w.kind = WaitSpec::Kind::Routine;
    detail::SetWait(parent, w, {}, h.state());
    return true;
}

namespace detail {

void SetWait(Routine::Handle h, WaitSpec spec, std::function<bool()> condition, std::shared_ptr<RoutineState> child) {
    spec.setOnFrame = Time::frameCount();
    spec.extras = condition || child;
    RoutineState& s = *h.promise().state;
    // The old flag must be read before the wait is replaced. When WaitForSeconds follows
    // WaitUntil, the new wait has no extras but the old one had, so the assignments clear the
    // stale condition; with neither, the state is left untouched.
    if (spec.extras || h.promise().wait.extras) {
        s.condition = std::move(condition);
        s.child = std::move(child);
    }
    h.promise().wait = spec;
}
}  // namespace detail

void WaitForSeconds::await_suspend(Routine::Handle h) const {
    WaitSpec w;
    w.kind = WaitSpec::Kind::GameTime;
    // An absolute time on the game clock: a wait of 0.5 begun at 12.0 ends at 12.5.
    w.until = Time::timeAsDouble() + seconds;
    detail::SetWait(h, w);
}

void WaitForSecondsRealtime::await_suspend(Routine::Handle h) const {
    WaitSpec w;
    w.kind = WaitSpec::Kind::RealTime;
    w.until = Time::unscaledTimeAsDouble() + seconds;
    detail::SetWait(h, w);
}

void WaitUntil::await_suspend(Routine::Handle h) const {
    WaitSpec w;
    w.kind = WaitSpec::Kind::Condition;
    detail::SetWait(h, w, condition);
}

void WaitWhile::await_suspend(Routine::Handle h) const {
    WaitSpec w;
    w.kind = WaitSpec::Kind::Condition;
    auto c = condition;
    // Stored as its negation, so the same Condition kind serves both waits; the lambda owns a copy
    // and does not depend on this awaitable.
    detail::SetWait(h, w, [c] { return !c(); });
}

void WaitForEndOfFrame::await_suspend(Routine::Handle h) const {
    WaitSpec w;
    w.kind = WaitSpec::Kind::EndOfFrame;
    detail::SetWait(h, w);
}

void WaitForFixedUpdate::await_suspend(Routine::Handle h) const {
    WaitSpec w;
    w.kind = WaitSpec::Kind::FixedUpdate;
    detail::SetWait(h, w);
}

}  // namespace engine
