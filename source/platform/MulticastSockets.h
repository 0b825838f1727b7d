#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// The raw socket work of asking the local networks for units by multicast DNS and hearing them
// announce themselves (devices/discovery/MdnsSockets.h says which sockets and why). Sockets are
// int handles, as juce::DatagramSocket's; each system implements these in
// source/platform/<system>/MulticastSockets.cpp, and every contract below holds on each.
namespace px3::platform
{
// An IPv4 address and a port, as numbers in host order: 10.77.0.2 is 0x0a4d0002.
struct Ipv4Endpoint
{
    std::uint32_t address = 0;
    std::uint16_t port = 0;
};

namespace multicast
{
// The IPv4 addresses of the interfaces that are up and can multicast, loopback and point-to-point
// links excepted, in the order the system lists them, at most maxCount; empty when none or unknown.
std::vector<std::uint32_t> interfaceAddresses (std::size_t maxCount);

// A non-blocking UDP socket, not inherited by child programs, bound to the interface address on a
// port the system chooses, that sends multicast out of that interface with TTL 1 and loopback on
// (so programs on this computer hear it too). -1 when it cannot be made so.
int openQuerySocket (std::uint32_t interfaceAddress);

// A non-blocking UDP socket, not inherited by child programs, bound to the wildcard address on
// `port`, sharing that port with other programs' sockets (the system's own responder), and member
// of `group` on each of the interfaces that lets it join. -1 when the port cannot be shared and
// bound, or no interface lets it join.
int openGroupListener (std::uint32_t group, std::uint16_t port, const std::vector<std::uint32_t>& interfaceAddresses);

// Sends one datagram without waiting; false when it was not sent. Never raises a signal.
bool sendTo (int socket, const Ipv4Endpoint& destination, const std::uint8_t* data, std::size_t size);

// Takes one datagram that has arrived, without waiting: its size (a longer one is cut to
// capacity), with its IPv4 sender in `sender`; -1 when none is waiting or the read fails.
int receiveFrom (int socket, std::uint8_t* buffer, std::size_t capacity, Ipv4Endpoint& sender);

// The port the socket is bound to; 0 when it cannot be told.
std::uint16_t localPort (int socket);

// Closes a socket opened above.
void closeSocket (int socket);
} // namespace multicast
} // namespace px3::platform
