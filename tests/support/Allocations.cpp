#include "support/Allocations.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace testsupport {
namespace {
std::atomic<std::size_t> g_bytes{0};

void* Allocate(std::size_t size) {
    g_bytes.fetch_add(size, std::memory_order_relaxed);
    return std::malloc(size == 0 ? 1 : size);
}
}  // namespace

std::size_t BytesAllocated() { return g_bytes.load(std::memory_order_relaxed); }

}  // namespace testsupport

// Every plain form is replaced, so that what these hand out is always given back to the same heap
// (the sanitizer builds keep their own checks on malloc and free).
void* operator new(std::size_t size) {
    if (void* p = testsupport::Allocate(size)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return testsupport::Allocate(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return testsupport::Allocate(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
