#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace px3test
{
// A program the test talks to: lines to its standard input, lines from its standard output.
// Ended when destroyed: its input is closed, and after a grace period it is sent SIGTERM.
class ChildProgram
{
public:
    explicit ChildProgram (const std::vector<std::string>& command);
    ~ChildProgram();

    bool started() const { return pid > 0; }
    void send (const std::string& line);

    // Waits for a line that satisfies predicate (among all lines so far) and returns it.
    std::string waitForLine (const std::function<bool (const std::string&)>& predicate,
                             std::chrono::milliseconds timeout = std::chrono::seconds (5));
    std::string waitForLineStarting (const std::string& prefix,
                                     std::chrono::milliseconds timeout = std::chrono::seconds (5));
    std::vector<std::string> lines() const;
    void clearLines();
    std::vector<std::string> takeLines(); // the lines so far, forgotten here in the same step

    void end(); // closes its input and waits for it
    void killNow(); // ends it at once, as a power cut does: it says nothing on the way out

private:
    void readOutput();

    int pid = -1;
    int input = -1, output = -1;
    std::thread reader;
    mutable std::mutex mutex;
    std::condition_variable arrived;
    std::vector<std::string> received;
};
} // namespace px3test
