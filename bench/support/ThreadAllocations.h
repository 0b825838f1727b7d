#pragma once

// Heap allocations made by the calling thread while it counts them (operator new is replaced in
// ThreadAllocations.cpp for the whole program).
namespace px3bench
{
void startCountingAllocations();
long stopCountingAllocations(); // the count since start
} // namespace px3bench
