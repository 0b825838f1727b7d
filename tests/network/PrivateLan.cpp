#include "PrivateLan.h"

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <net/if.h>
#include <sched.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>

extern char** environ;

namespace px3test
{
namespace
{
constexpr const char* namespacePrefix = "px3net";

// Runs during static initialisation, before main and before any thread: a namespace entered
// later would only hold the thread that entered it.
bool enterPrivateNetwork()
{
    if (geteuid() != 0 || unshare (CLONE_NEWNET) != 0)
        return false;

    return runProgram ({ "ip", "link", "set", "lo", "up" }) == 0;
}

const bool privateNetwork = enterPrivateNetwork();
std::atomic<int> lanCount { 0 };
} // namespace

bool inPrivateNetwork()
{
    return privateNetwork;
}

int runProgram (const std::vector<std::string>& arguments)
{
    std::vector<char*> argv;
    for (const auto& a : arguments)
        argv.push_back (const_cast<char*> (a.c_str()));
    argv.push_back (nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init (&actions);
    posix_spawn_file_actions_addopen (&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);

    pid_t pid = 0;
    const auto spawned = posix_spawnp (&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy (&actions);
    if (spawned != 0)
        return -1;

    int status = 0;
    if (waitpid (pid, &status, 0) != pid)
        return -1;

    return WIFEXITED (status) ? WEXITSTATUS (status) : -1;
}

PrivateLan::PrivateLan()
{
    if (! inPrivateNetwork())
        return;

    removeStaleNamespaces();
    name = std::string (namespacePrefix) + std::to_string (getpid()) + "_" + std::to_string (lanCount++);

    ready = runProgram ({ "ip", "netns", "add", name }) == 0
         && runProgram ({ "ip", "-n", name, "link", "set", "lo", "up" }) == 0
         && runProgram ({ "ip", "link", "add", "plugin0", "type", "veth", "peer", "name", "unit0", "netns", name }) == 0
         && runProgram ({ "ip", "addr", "add", std::string (pluginAddress) + "/24", "dev", "plugin0" }) == 0
         && runProgram ({ "ip", "link", "set", "plugin0", "multicast", "on", "up" }) == 0
         && runProgram ({ "ip", "-n", name, "addr", "add", std::string (unitAddress) + "/24", "dev", "unit0" }) == 0
         && runProgram ({ "ip", "-n", name, "link", "set", "unit0", "multicast", "on", "up" }) == 0;
}

PrivateLan::~PrivateLan()
{
    // The veth pair goes with the namespace; a pair whose peer never got there is removed too.
    if (name.empty() || runProgram ({ "ip", "netns", "del", name }) != 0 || ! ready)
        runProgram ({ "ip", "link", "del", "plugin0" });

    // The kernel removes our end of the pair a little after the namespace has gone, and the
    // next LAN of this program needs its name.
    for (int i = 0; i < 500 && if_nametoindex ("plugin0") != 0; ++i)
        std::this_thread::sleep_for (std::chrono::milliseconds (10));
}

bool PrivateLan::addUnitAddress (const std::string& address)
{
    return ready && runProgram ({ "ip", "-n", name, "addr", "add", address + "/24", "dev", "unit0" }) == 0;
}

std::vector<std::string> PrivateLan::onUnitSide (std::vector<std::string> command) const
{
    command.insert (command.begin(), { "ip", "netns", "exec", name });
    return command;
}

void PrivateLan::removeStaleNamespaces()
{
    // Namespaces left by a test program that crashed: their pid no longer runs.
    auto* folder = opendir ("/run/netns");
    if (folder == nullptr)
        return;

    std::vector<std::string> stale;
    while (auto* entry = readdir (folder))
    {
        int pid = 0;
        if (std::sscanf (entry->d_name, "px3net%d_", &pid) == 1 && pid != getpid() && kill (pid, 0) != 0 && errno == ESRCH)
            stale.emplace_back (entry->d_name);
    }
    closedir (folder);

    for (const auto& n : stale)
        runProgram ({ "ip", "netns", "del", n });
}
} // namespace px3test
