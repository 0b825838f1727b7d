/*
 * Gives every link one shared steady clock that counts whole milliseconds.
 */
#include "LinkClock.h"

namespace
{
class SteadyLinkClock : public LinkClock
{
public:
    std::int64_t now() const noexcept override
    {
        using namespace std::chrono;
        return duration_cast<milliseconds> (steady_clock::now().time_since_epoch()).count();
    }
};
} // namespace

LinkClock& LinkClock::steady() noexcept
{
    // Built once on the first call; C++ makes that initialisation thread-safe.
    static SteadyLinkClock clock;
    return clock;
}
