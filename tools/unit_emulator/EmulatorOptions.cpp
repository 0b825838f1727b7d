/*
 * Turns the emulator's command line into EmulatorOptions. parseOptions walks the arguments as
 * option and value pairs, checking each value with small parsers for hex image bytes, loss
 * fractions and version numbers. On the first bad or unknown option it prints that option and the
 * usage text to stderr and returns nothing. The two flags without a value advance one argument,
 * every other option two. A later loss option overwrites the fields an earlier one set, and the
 * serial number must be given and hold no "-".
 */
#include "EmulatorOptions.h"

#include <arpa/inet.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <sstream>

namespace px3sim
{
namespace
{
void printUsage (const char* program)
{
    std::fprintf (stderr,
        "usage: %s --serial SERIAL [--address IPV4] [--version MAJOR.MINOR.PATCH]\n"
        "          [--image HEX] [--answer full|short|none] [--no-mdns]\n"
        "          [--no-announce-at-start] [--ignore-queries N]\n"
        "          [--loss FRACTION] [--loss-in FRACTION] [--loss-out FRACTION] [--seed N]\n"
        "Plays one Pellaro PX3 on the network: answers mDNS queries for _velmora._udp.local.\n"
        "as Pellaro-PX3-SERIAL and the unit's protocol on UDP port 5000 of ADDRESS.\n"
        "At start it announces the service to 224.0.0.251 twice, a second apart, unless\n"
        "--no-announce-at-start; on quit it says goodbye (the same record with TTL 0).\n"
        "--no-mdns neither answers, announces nor says goodbye. --ignore-queries leaves the\n"
        "first N queries for the service unanswered, as if the answers were lost.\n"
        "--loss-in drops that fraction of the control and state datagrams the unit receives,\n"
        "--loss-out of the front-panel reports it sends, --loss of both, as a busy or wireless\n"
        "LAN does (the handshake and version messages always arrive); a later one of these\n"
        "overrides an earlier one. --seed chooses which, so that a run can be repeated; each\n"
        "direction draws on its own, so the losses one way do not move those of the other.\n"
        "Commands on standard input:\n"
        "  set INDEX VALUE   move a front-panel control (sent to the connected plug-in)\n"
        "  leave             tell the connected plug-in that the unit goes away (0x27 0x02)\n"
        "  print             print the unit's image\n"
        "  quit              end (so does the end of input)\n"
        "One line on standard output per datagram received (\"lost\" instead of \"datagram\"\n"
        "for one dropped on the way in), per mDNS query (\"query\" or \"ignored query\"), and\n"
        "\"announced\" and \"goodbye\" for each of those sent.\n", program);
}

// Accepts hex digits in either case, separated by spaces, colons or commas, which may even split a
// byte: "0a:FF" and "0 a ff" both give {0x0A, 0xFF}. Any other character rejects the text, as do
// an odd digit count and more bytes than the unit's image holds.
std::optional<Bytes> parseHex (const std::string& text)
{
    Bytes bytes;
    std::string digits;
    for (const auto c : text)
        if (std::isxdigit ((unsigned char) c))
            digits += c;
        else if (c != ' ' && c != ':' && c != ',')
            return std::nullopt;

    if (digits.size() % 2 != 0 || digits.size() / 2 > UnitModel::imageSize)
        return std::nullopt;

    // Each pair of digits is one byte; the checks above leave only hex digits, so every pair
    // parses.
    for (std::size_t i = 0; i < digits.size(); i += 2)
        bytes.push_back ((std::uint8_t) std::stoi (digits.substr (i, 2), nullptr, 16));

    return bytes;
}

// Accepts a number with nothing after it, in [0, 1]: "0.25" passes, while "", "0.25x" and "1.5"
// fail. Writing the range test negated also turns away NaN.
std::optional<double> parseFraction (const std::string& text)
{
    char* end = nullptr;
    const auto fraction = std::strtod (text.c_str(), &end);
    if (end == text.c_str() || *end != 0 || ! (fraction >= 0.0 && fraction <= 1.0))
        return std::nullopt;

    return fraction;
}

std::optional<FirmwareNumbers> parseVersion (const std::string& text)
{
    unsigned major = 0, minor = 0, patch = 0;
    char end = 0;
    // The trailing %c catches text after the patch number: "1.2.3" fills three fields and passes,
    // "1.2.3b" fills four and fails. Each part must also fit in a byte.
    if (std::sscanf (text.c_str(), "%u.%u.%u%c", &major, &minor, &patch, &end) != 3 || major > 255 || minor > 255 || patch > 255)
        return std::nullopt;

    return FirmwareNumbers { (std::uint8_t) major, (std::uint8_t) minor, (std::uint8_t) patch };
}
} // namespace

std::optional<EmulatorOptions> parseOptions (int argc, char** argv)
{
    EmulatorOptions options;

    for (int i = 1; i < argc; ++i)
    {
        const std::string option = argv[i];
        // An option with no argument after it fails its branch's test and falls through to the
        // final else, so it is reported as bad.
        const auto hasValue = i + 1 < argc;
        const std::string value = hasValue ? argv[i + 1] : "";
        bool ok = true;

        if (option == "--serial" && hasValue)
            options.serialNumber = value;
        else if (option == "--address" && hasValue)
        {
            in_addr parsed {};
            ok = inet_pton (AF_INET, value.c_str(), &parsed) == 1;
            // The text is stored as given; a malformed address still ends the parse through ok.
            options.address = value;
        }
        else if (option == "--version" && hasValue)
        {
            const auto version = parseVersion (value);
            ok = version.has_value();
            if (ok)
                options.version = *version;
        }
        else if (option == "--image" && hasValue)
        {
            options.image = parseHex (value);
            ok = options.image.has_value();
        }
        else if (option == "--answer" && hasValue)
        {
            ok = value == "full" || value == "short" || value == "none";
            // Anything other than "short" or "none" maps to full, though the check above lets only
            // the three names through.
            options.answer = value == "short" ? HandshakeAnswer::shortAnswer
                           : value == "none"  ? HandshakeAnswer::none
                                              : HandshakeAnswer::full;
        }
        else if ((option == "--loss" || option == "--loss-in" || option == "--loss-out") && hasValue)
        {
            const auto fraction = parseFraction (value);
            ok = fraction.has_value();
            // --loss sets both directions, --loss-in only lossIn and --loss-out only lossOut.
            // Whichever option comes later overwrites what an earlier one set.
            if (ok && option != "--loss-out")
                options.lossIn = *fraction;
            if (ok && option != "--loss-in")
                options.lossOut = *fraction;
        }
        else if (option == "--seed" && hasValue)
        {
            char* end = nullptr;
            options.seed = (unsigned) std::strtoul (value.c_str(), &end, 10);
            // The value counts only if a number was read and nothing follows it.
            ok = end != value.c_str() && *end == 0;
        }
        else if (option == "--ignore-queries" && hasValue)
        {
            char* end = nullptr;
            const auto count = std::strtoul (value.c_str(), &end, 10);
            // Unlike the seed, the count must begin with a digit, so a sign or leading space is
            // refused, and it must fit in unsigned.
            ok = std::isdigit ((unsigned char) value[0]) && *end == 0 && count <= std::numeric_limits<unsigned>::max();
            options.ignoredQueries = (unsigned) count;
        }
        else if (option == "--no-mdns")
        {
            options.mdns = false;
            // These flags take no value, so they skip the ++i below that would step over one.
            continue;
        }
        else if (option == "--no-announce-at-start")
        {
            options.announceAtStart = false;
            continue;
        }
        else
            ok = false;

        if (! ok)
        {
            std::fprintf (stderr, "bad option: %s %s\n", option.c_str(), value.c_str());
            printUsage (argv[0]);
            return std::nullopt;
        }

        // Steps over the value just used, so the loop's own increment lands on the next option.
        ++i;
    }

    // The serial number is the third part of the instance name, so it contains no "-".
    if (options.serialNumber.empty() || options.serialNumber.find ('-') != std::string::npos)
    {
        // Reached when --serial is missing or holds a "-"; only the usage is printed, with no "bad
        // option" line.
        printUsage (argv[0]);
        return std::nullopt;
    }

    return options;
}
} // namespace px3sim
