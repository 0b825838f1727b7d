#pragma once

#include <juce_events/juce_events.h>

#include <chrono>
#include <functional>

// The test programs run like a host: the main thread runs JUCE's message loop and the tests
// run on a thread of their own. These helpers hand work to the message thread and wait for it.
namespace px3test
{
// Runs fn on the message thread and returns when it has finished.
void runOnMessageThread (std::function<void()> fn);

// Returns once every call posted to the message thread before this one has run.
void drainMessageThread();

// Drains a few times over, so that work which posts further work (parameter writes, view
// updates, message boxes closing) has run too.
void settle (int rounds = 4);

// True when a display is there (the test command runs everything under xvfb-run).
bool hasDisplay();

// Polls predicate (on the calling thread) until it holds or the timeout passes.
bool waitUntil (std::function<bool()> predicate, std::chrono::milliseconds timeout = std::chrono::seconds (5));
} // namespace px3test
