#include "ThreadAllocations.h"

#include <cstdlib>
#include <new>

namespace
{
thread_local bool counting = false;
thread_local long counted = 0;
} // namespace

// In a file of its own, so that the compiler never sees these inlined next to allocations it
// would take for the built-in ones.
void* operator new (std::size_t size)
{
    if (counting)
        ++counted;

    if (auto* p = std::malloc (size == 0 ? 1 : size))
        return p;

    throw std::bad_alloc();
}

void* operator new[] (std::size_t size) { return operator new (size); }
void operator delete (void* p) noexcept { std::free (p); }
void operator delete (void* p, std::size_t) noexcept { std::free (p); }
void operator delete[] (void* p) noexcept { std::free (p); }
void operator delete[] (void* p, std::size_t) noexcept { std::free (p); }

namespace px3bench
{
void startCountingAllocations()
{
    counted = 0;
    counting = true;
}

long stopCountingAllocations()
{
    counting = false;
    return counted;
}
} // namespace px3bench
