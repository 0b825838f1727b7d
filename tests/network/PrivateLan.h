#pragma once

#include <string>
#include <vector>

// Private networks for the tests. Nothing here ever touches the machine's own network:
//  - at start-up, before any thread exists, the test program moves itself into a network
//    namespace of its own (so the plug-in side and everything it sends stay in there);
//  - each PrivateLan adds a second namespace for the units, joined to the program's by a veth
//    pair with multicast on and private addresses, like two hosts on one LAN.
namespace px3test
{
// True when the program runs in its own network namespace (it must be root to get one).
bool inPrivateNetwork();

// Runs a program and waits for it; returns its exit status (-1 when it could not run).
int runProgram (const std::vector<std::string>& arguments);

class PrivateLan
{
public:
    static constexpr const char* pluginAddress = "10.77.0.1";
    static constexpr const char* unitAddress = "10.77.0.2";
    static constexpr const char* secondUnitAddress = "10.77.0.3";

    PrivateLan();  // check ok() before use
    ~PrivateLan(); // deletes the units' namespace and with it the veth pair

    bool ok() const { return ready; }
    const std::string& unitNamespace() const { return name; }

    bool addUnitAddress (const std::string& address); // another address on the units' side

    // The command line that runs a program on the units' side.
    std::vector<std::string> onUnitSide (std::vector<std::string> command) const;

private:
    static void removeStaleNamespaces();

    std::string name;
    bool ready = false;
};
} // namespace px3test
