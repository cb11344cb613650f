#pragma once
/// Weak handles: a reference to an object or component that reads as empty once
/// its target is destroyed, never as a dangling pointer.
///
/// Every live object and component owns a LifeToken; a Ref holds the raw pointer
/// and a weak observer of that token. Everything runs on the main thread, so a
/// check followed by a use in the same frame is safe.

#include <memory>

#include "engine/core/BlockPool.h"

namespace engine {

/// Owned by each object and component; destroying the owner expires every Ref to it.
/// Tokens come from a free list: objects and components made and destroyed in
/// steady play (a ball's joint) allocate nothing for them.
using LifeToken = std::shared_ptr<const char>;
inline LifeToken makeLifeToken() { return std::allocate_shared<const char>(PoolAllocator<char>(), 0); }
/// Fills the free list up to `count` tokens (see BlockPool::reserve).
inline void reserveLifeTokens(std::size_t count) {
    // The block holds the library's shared count with the token: its size is learnt from one token.
    static const std::size_t bytes = [] {
        LifeToken probe = makeLifeToken();
        return BlockPool::bytesGivenBy([&probe] { probe.reset(); });
    }();
    BlockPool::reserve(bytes, count);
}

template <class T>
class Ref {
  public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* ptr, const LifeToken& token) : ptr_(ptr), token_(token) {}
    /// Any live object or component converts to a Ref of itself.
    template <class U>
    requires requires(U* u) { u->lifeToken(); }
    Ref(U* ptr)
        : ptr_(ptr),
          token_(ptr ? std::weak_ptr<const char>(ptr->lifeToken()) : std::weak_ptr<const char>()) {}
    template <class U>
    Ref(const Ref<U>& other) : ptr_(other.get()), token_(other.token()) {}

    /// The target, or nullptr when it was destroyed or never set.
    T* get() const { return token_.expired() ? nullptr : ptr_; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& o) const { return get() == o.get(); }
    bool operator==(const T* p) const { return get() == p; }

    const std::weak_ptr<const char>& token() const { return token_; }

  private:
    T* ptr_ = nullptr;
    std::weak_ptr<const char> token_;
};

}  // namespace engine
