/*
 * Runs a command with one pipe to its standard input and one from its standard output, and gives
 * the test line-based access to both. The constructor spawns the program and starts a reader
 * thread. That thread splits the output into lines, appends them to a list guarded by the mutex,
 * and signals the condition variable, which the wait methods sleep on. end() tears things down in
 * a set order: close the input, reap the process (waiting first, then sending SIGTERM), join the
 * reader, and only then close the output. killNow() sends SIGKILL before running the same end().
 */
#include "ChildProgram.h"

#include <utility>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace px3test
{
ChildProgram::ChildProgram (const std::vector<std::string>& command)
{
    int toChild[2], fromChild[2];
    // O_CLOEXEC keeps the pipe ends out of the spawned program; the child gets only the two ends
    // that dup2 installs, because dup2 clears the flag on the new descriptor.
    if (pipe2 (toChild, O_CLOEXEC) != 0)
        return;
    // If either pipe fails, pid, input and output all stay -1 and no reader thread exists, so
    // started() is false and send() and end() do nothing.
    if (pipe2 (fromChild, O_CLOEXEC) != 0)
    {
        close (toChild[0]);
        close (toChild[1]);
        return;
    }

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init (&actions);
    posix_spawn_file_actions_adddup2 (&actions, toChild[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2 (&actions, fromChild[1], STDOUT_FILENO);

    std::vector<char*> argv;
    for (const auto& a : command)
        argv.push_back (const_cast<char*> (a.c_str()));
    argv.push_back (nullptr);

    pid_t child = 0;
    // If the spawn fails, pid stays -1 but the reader still starts; the parent has closed the only
    // write end of its output pipe, so read returns 0 and the thread ends.
    if (posix_spawnp (&child, argv[0], &actions, nullptr, argv.data(), environ) == 0)
        pid = child;

    posix_spawn_file_actions_destroy (&actions);
    // The parent must close the child's ends, or the reader would never see end-of-file on output
    // when the program exits.
    close (toChild[0]);
    close (fromChild[1]);
    input = toChild[1];
    output = fromChild[0];
    reader = std::thread ([this] { readOutput(); });
}

ChildProgram::~ChildProgram()
{
    end();
}

void ChildProgram::killNow()
{
    if (pid > 0)
        kill (pid, SIGKILL);
    end();
}

void ChildProgram::end()
{
    if (input >= 0)
    {
        close (input);
        input = -1;
    }

    if (pid > 0)
    {
        // A bounded wait for it to end by itself, then a signal to this one process.
        int status = 0;
        bool ended = false;
        // 200 polls of 10 ms give the program about two seconds to exit once its input is closed.
        for (int i = 0; i < 200 && ! ended; ++i)
        {
            ended = waitpid (pid, &status, WNOHANG) == pid;
            if (! ended)
                std::this_thread::sleep_for (std::chrono::milliseconds (10));
        }

        if (! ended)
        {
            kill (pid, SIGTERM);
            waitpid (pid, &status, 0);
        }

        pid = -1;
    }

    // The reader is joined only after the process has been reaped, since its read ends only at
    // end-of-file or on an error.
    if (reader.joinable())
        reader.join();

    if (output >= 0)
    {
        close (output);
        output = -1;
    }
}

void ChildProgram::send (const std::string& line)
{
    if (input < 0)
        return;

    const auto text = line + "\n";
    [[maybe_unused]] const auto written = write (input, text.data(), text.size());
}

void ChildProgram::readOutput()
{
    std::string pending;
    char chunk[4096];

    for (;;)
    {
        const auto n = read (output, chunk, sizeof (chunk));
        // Output after the last newline that is still in pending when the stream ends is dropped.
        if (n <= 0)
            return;

        pending.append (chunk, (size_t) n);
        // A chunk "ab\ncd" stores "ab" and keeps "cd" until a later chunk brings its newline.
        for (auto end = pending.find ('\n'); end != std::string::npos; end = pending.find ('\n'))
        {
            {
                std::lock_guard<std::mutex> lock (mutex);
                received.push_back (pending.substr (0, end));
            }
            arrived.notify_all();
            pending.erase (0, end + 1);
        }
    }
}

std::string ChildProgram::waitForLine (const std::function<bool (const std::string&)>& predicate,
                                       std::chrono::milliseconds timeout)
{
    std::unique_lock<std::mutex> lock (mutex);
    std::string match;
    // The predicate is tested against every line received so far, not only new ones, and the first
    // match wins; on timeout the result is empty.
    arrived.wait_for (lock, timeout, [&]
    {
        for (const auto& line : received)
            if (predicate (line))
            {
                match = line;
                return true;
            }
        return false;
    });
    return match;
}

std::string ChildProgram::waitForLineStarting (const std::string& prefix, std::chrono::milliseconds timeout)
{
    return waitForLine ([&] (const std::string& line) { return line.rfind (prefix, 0) == 0; }, timeout);
}

std::vector<std::string> ChildProgram::lines() const
{
    std::lock_guard<std::mutex> lock (mutex);
    return received;
}

void ChildProgram::clearLines()
{
    std::lock_guard<std::mutex> lock (mutex);
    received.clear();
}

std::vector<std::string> ChildProgram::takeLines()
{
    std::lock_guard<std::mutex> lock (mutex);
    // Swapping under the lock means a line that arrives meanwhile is neither lost nor returned
    // twice.
    return std::exchange (received, {});
}
} // namespace px3test
