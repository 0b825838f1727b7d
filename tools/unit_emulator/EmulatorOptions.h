#pragma once

#include "UnitModel.h"

#include <optional>
#include <string>

namespace px3sim
{
// How the emulated unit answers a connection request.
enum class HandshakeAnswer { full, shortAnswer, none };

struct EmulatorOptions
{
    std::string serialNumber;
    std::string address = "0.0.0.0";   // where it listens and answers from
    FirmwareNumbers version;
    std::optional<Bytes> image;        // initial image bytes, from byte 0
    HandshakeAnswer answer = HandshakeAnswer::full;
    bool mdns = true;                  // answer mDNS queries
    bool announceAtStart = true;       // and announce the service unasked at start (with mdns only)
    unsigned ignoredQueries = 0;       // first queries for the service left unanswered
    double lossIn = 0.0;               // fraction of control and state datagrams lost on the way in
    double lossOut = 0.0;              // and of the front-panel reports lost on the way out
    unsigned seed = 1;                 // of the losses, so that a run can be repeated
};

// Parses the command line; on an error or --help prints usage to stderr and returns nothing.
std::optional<EmulatorOptions> parseOptions (int argc, char** argv);
} // namespace px3sim
