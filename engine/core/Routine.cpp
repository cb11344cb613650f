#include "engine/core/Routine.h"

#include <cstdio>
#include <cstdlib>
#include <new>
#include <vector>

namespace engine {

namespace {

// Coroutine frames are recycled by size class (64-byte steps), so starting a
// routine in steady play takes a frame from the free list instead of the heap.
constexpr std::size_t kClass = 64;
constexpr std::size_t kClasses = 32;

struct FreeBlock {
    FreeBlock* next;
};

FreeBlock*& freeList(std::size_t cls) {
    static FreeBlock* lists[kClasses] = {};
    return lists[cls];
}

std::size_t classOf(std::size_t size) { return (size + kClass - 1) / kClass; }

}  // namespace

void* Routine::promise_type::operator new(std::size_t size) {
    const std::size_t cls = classOf(size);
    if (cls < kClasses) {
        if (FreeBlock* b = freeList(cls)) {
            freeList(cls) = b->next;
            return b;
        }
        return ::operator new(cls* kClass);
    }
    return ::operator new(size);
}

void Routine::promise_type::operator delete(void* p, std::size_t size) {
    const std::size_t cls = classOf(size);
    if (cls < kClasses) {
        auto* b = static_cast<FreeBlock*>(p);
        b->next = freeList(cls);
        freeList(cls) = b;
        return;
    }
    ::operator delete(p);
}

void Routine::promise_type::unhandled_exception() noexcept {
    // Game code never throws inside a frame; an escaped exception is a bug.
    std::fputs("fatal: exception escaped a routine\n", stderr);
    std::abort();
}

Routine& Routine::operator=(Routine&& o) noexcept {
    if (this != &o) {
        if (handle_) handle_.destroy();
        handle_ = o.handle_;
        o.handle_ = nullptr;
    }
    return *this;
}

Routine::~Routine() {
    if (handle_) handle_.destroy();
}

void Routine::resume() {
    if (!done()) handle_.resume();
}

bool Routine::advance(float scaledDelta, float realDelta) {
    if (done()) return false;
    auto& p = handle_.promise();
    switch (p.wait.kind) {
        case RoutineWait::Kind::NextFrame:
            return true;
        case RoutineWait::Kind::Scaled:
            p.remaining -= scaledDelta;
            break;
        case RoutineWait::Kind::Real:
            p.remaining -= realDelta;
            break;
    }
    return p.remaining <= 1e-6f;
}

}  // namespace engine
