#pragma once

// Where a unit stands in the network discovery's list.
enum class DiscoveryStatus : int
{
    pending = 0,  // known before the current pass and not heard from in it yet
    found = 1,    // answered in the current or the last pass
    notFound = 2  // a pass ended without an answer from it
};
