// px3-unit-emulator: one Pellaro PX3 on the network, for trying the plug-in without hardware and
// for the network tests. See --help and the README.
#include "EmulatorOptions.h"
#include "MdnsResponder.h"
#include "UnitModel.h"

#include <arpa/inet.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <optional>
#include <random>
#include <sstream>
#include <string>

namespace
{
using namespace px3sim;

// UDP port the unit listens on. It is bound on the unit's own address, so emulators on different
// addresses can run side by side on one host.
constexpr std::uint16_t unitPort = 5000;
constexpr int startAnnouncements = 2;                               // RFC 6762 8.3: at least two,
constexpr std::chrono::milliseconds announcementInterval { 1000 }; // one second apart

// Formats bytes as lowercase two-digit hex with single spaces between them and none in front, e.g.
// {0x27, 0x01} gives "27 01". Empty input gives empty text. The four-byte buffer fits a space, two
// digits and the terminator.
std::string hex (const std::uint8_t* data, std::size_t size)
{
    std::string text;
    char byte[4];
    for (std::size_t i = 0; i < size; ++i)
    {
        std::snprintf (byte, sizeof (byte), i == 0 ? "%02x" : " %02x", data[i]);
        text += byte;
    }
    return text;
}

// Gives "address:port", with the port converted to host order. The buffer starts zeroed, so a
// failed conversion yields an empty address rather than garbage.
std::string describe (const sockaddr_in& address)
{
    char text[INET_ADDRSTRLEN] {};
    inet_ntop (AF_INET, &address.sin_addr, text, sizeof (text));
    return std::string (text) + ":" + std::to_string (ntohs (address.sin_port));
}

// Flushes each line at once, so a process reading stdout through a pipe sees each event as it
// happens rather than when the buffer fills.
void say (const std::string& line)
{
    std::fputs ((line + "\n").c_str(), stdout);
    std::fflush (stdout);
}

// Each direction draws its losses from a generator of its own, so that how many datagrams come in
// does not change which reports are lost on the way out, and the other way round. The way in
// starts from the seed itself, so a seed loses the same incoming datagrams as it always did.
std::mt19937 outgoingLossGenerator (unsigned seed)
{
    // Seeding through a sequence that adds a second constant gives the outgoing stream values
    // unrelated to the incoming one, which is seeded with the plain seed.
    std::seed_seq sequence { seed, 1u };
    return std::mt19937 (sequence);
}

class NetworkUnit
{
public:
    // On any failure to create or bind the socket, fd ends as -1 and isOpen reports false. The
    // caller must check isOpen before using the unit.
    NetworkUnit (const EmulatorOptions& options, const in_addr& address)
        : settings (options), incomingLosses (options.seed), outgoingLosses (outgoingLossGenerator (options.seed))
    {
        model.firmware = options.version;
        // A supplied image overwrites the factory image from byte 0 onward.
        if (options.image.has_value())
            std::copy (options.image->begin(), options.image->end(), model.image.begin());

        fd = ::socket (AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        sockaddr_in local {};
        local.sin_family = AF_INET;
        local.sin_port = htons (unitPort);
        local.sin_addr = address;

        // If bind fails, for example because the address is not on this host or the port is taken,
        // the socket is closed so no half-open unit remains.
        if (fd >= 0 && ::bind (fd, reinterpret_cast<const sockaddr*> (&local), sizeof (local)) != 0)
        {
            ::close (fd);
            fd = -1;
        }
    }

    ~NetworkUnit()
    {
        if (fd >= 0)
            ::close (fd);
    }

    bool isOpen() const { return fd >= 0; }
    int handle() const { return fd; }

    void handleReadable()
    {
        std::uint8_t buffer[2048];
        sockaddr_in sender {};
        socklen_t senderLength = sizeof (sender);
        const auto received = ::recvfrom (fd, buffer, sizeof (buffer), 0, reinterpret_cast<sockaddr*> (&sender), &senderLength);
        // Covers both errors and zero-length datagrams; neither reaches the model or the log.
        if (received <= 0)
            return;

        if (isLost (buffer, (std::size_t) received, settings.lossIn, incomingLosses))
        {
            say ("lost " + describe (sender) + " " + hex (buffer, (std::size_t) received));
            return;
        }

        say ("datagram " + describe (sender) + " " + hex (buffer, (std::size_t) received));

        // The connect request is recognised here as well as in the model for two reasons: its
        // sender becomes the peer for later front-panel messages, and the handshake options can
        // alter only its reply.
        const auto isConnectRequest = received == 2 && buffer[0] == UnitModel::controlMarker && buffer[1] == UnitModel::connectMessage;
        if (isConnectRequest)
            peer = sender;

        // Replies go to whoever sent the datagram, while front-panel changes go only to the
        // remembered peer.
        for (auto reply : model.receiveDatagram (buffer, (std::size_t) received))
        {
            // With shortAnswer, the 63-byte connect reply (two header bytes plus 61 image bytes)
            // is cut to its two header bytes. With none, nothing is sent, but the model has still
            // handled the request.
            if (isConnectRequest && settings.answer == HandshakeAnswer::none)
                continue;
            if (isConnectRequest && settings.answer == HandshakeAnswer::shortAnswer)
                reply.resize (2);

            sendTo (sender, reply);
        }
    }

    // The model changes before sending is attempted, so the image reflects the move even when no
    // plug-in is connected or the datagram is lost.
    void frontPanel (std::uint8_t index, std::uint8_t value)
    {
        const auto datagram = model.frontPanelDatagram (index, value);
        sendToPeer (datagram);
    }

    // The disconnect is a control message, so the loss rule never drops it. The peer is forgotten
    // afterwards, so later set commands report that no plug-in is connected.
    void leave()
    {
        sendToPeer ({ UnitModel::controlMarker, UnitModel::disconnectMessage });
        peer.reset();
    }

    void printImage() const
    {
        say ("image " + hex (model.image.data(), model.image.size()));
    }

private:
    void sendToPeer (const Bytes& datagram)
    {
        if (! peer.has_value())
        {
            say ("no plug-in connected");
            return;
        }

        if (isLost (datagram.data(), datagram.size(), settings.lossOut, outgoingLosses))
        {
            say ("lost on the way out " + hex (datagram.data(), datagram.size()));
            return;
        }

        sendTo (*peer, datagram);
        say ("sent " + describe (*peer) + " " + hex (datagram.data(), datagram.size()));
    }

    // Whether the LAN loses this datagram. Control messages (0x27 ...) always arrive, so that the
    // connection itself never depends on chance.
    static bool isLost (const std::uint8_t* data, std::size_t size, double fraction, std::mt19937& losses)
    {
        // With no loss configured, no number is drawn, so the generator does not advance. A
        // fraction of 0.25 drops about one in four non-control datagrams.
        if (fraction <= 0.0 || (size > 0 && data[0] == UnitModel::controlMarker))
            return false;

        return std::uniform_real_distribution<double> (0.0, 1.0) (losses) < fraction;
    }

    // The result is ignored, so a failed send goes unnoticed. MSG_NOSIGNAL keeps a send error from
    // raising SIGPIPE.
    void sendTo (const sockaddr_in& destination, const Bytes& datagram)
    {
        ::sendto (fd, datagram.data(), datagram.size(), MSG_NOSIGNAL,
                  reinterpret_cast<const sockaddr*> (&destination), sizeof (destination));
    }

    // This holds a reference to the options, so they must outlive the unit; main keeps them alive
    // until it returns.
    const EmulatorOptions& settings;
    UnitModel model;
    std::optional<sockaddr_in> peer; // the plug-in that last asked to connect
    std::mt19937 incomingLosses, outgoingLosses;
    int fd = -1;
};

// Carries out one command line; false to end.
bool runCommand (const std::string& line, NetworkUnit& unit)
{
    std::istringstream words (line);
    std::string command;
    // Only the first word selects the command; the rest of the line is read by the command itself.
    words >> command;

    if (command.empty())
        return true;

    if (command == "quit")
        return false;

    if (command == "set")
    {
        int index = -1, value = -1;
        // Both numbers must parse and lie in 0..255. For example, "set 37 80" changes the
        // brightness byte and sends the bytes logged as "25 50".
        if (words >> index >> value && index >= 0 && index <= 255 && value >= 0 && value <= 255)
            unit.frontPanel ((std::uint8_t) index, (std::uint8_t) value);
        else
            say ("usage: set INDEX VALUE (0 to 255 each)");
    }
    else if (command == "leave")
        unit.leave();
    else if (command == "print")
        unit.printImage();
    else
        say ("unknown command: " + command + " (set, leave, print, quit)");

    return true;
}
} // namespace

int main (int argc, char** argv)
{
    using Clock = std::chrono::steady_clock;

    // Exit status 2 means the arguments were rejected; 1 means a socket could not be opened.
    const auto options = parseOptions (argc, argv);
    if (! options.has_value())
        return 2;

    in_addr address {};
    inet_pton (AF_INET, options->address.c_str(), &address);

    NetworkUnit unit (*options, address);
    if (! unit.isOpen())
    {
        std::fprintf (stderr, "cannot listen on %s port %d\n", options->address.c_str(), unitPort);
        return 1;
    }

    std::optional<MdnsResponder> responder;
    if (options->mdns)
    {
        // The instance name is a fixed prefix followed by the serial number from the options.
        responder.emplace ("Pellaro-PX3-" + options->serialNumber, address, options->ignoredQueries);
        if (! responder->isOpen())
        {
            std::fprintf (stderr, "cannot answer mDNS queries on %s\n", options->address.c_str());
            return 1;
        }
    }

    say ("ready " + options->address + " " + options->serialNumber);

    // Start announcements happen only when mDNS answering is on and the option asks for them.
    auto announcementsLeft = responder.has_value() && options->announceAtStart ? startAnnouncements : 0;
    // The first announcement is due at once.
    auto nextAnnouncement = Clock::now();

    // Each call sends at most one announcement. The next due time advances from the previous due
    // time rather than from now, so late wake-ups do not stretch the spacing.
    const auto announceWhenDue = [&]
    {
        if (announcementsLeft > 0 && Clock::now() >= nextAnnouncement)
        {
            responder->announce();
            say ("announced");
            --announcementsLeft;
            nextAnnouncement += announcementInterval;
        }
    };

    // Shared by both ways out, "quit" and the end of standard input, so a running responder always
    // withdraws the service before the process exits with status 0.
    const auto finish = [&]
    {
        if (responder.has_value())
        {
            responder->sayGoodbye();
            say ("goodbye");
        }
        return 0;
    };

    // Sends the first announcement before the loop starts.
    announceWhenDue();

    std::string pending;
    for (;;)
    {
        // The wait ends when the next announcement is due, so that the unit goes on answering until then.
        auto timeout = -1;
        // Once announcements are done, the timeout stays -1 and poll waits only for input.
        // Rounding up avoids waking a fraction of a millisecond early and spinning; for example,
        // 400.2 ms left gives 401. An overdue announcement gives 0.
        if (announcementsLeft > 0)
        {
            const auto untilDue = std::chrono::ceil<std::chrono::milliseconds> (nextAnnouncement - Clock::now());
            timeout = (int) std::max<std::chrono::milliseconds::rep> (0, untilDue.count());
        }

        // Without a responder, the third descriptor is -1, which poll skips, so its revents stays
        // zero.
        pollfd watched[3] { { STDIN_FILENO, POLLIN, 0 }, { unit.handle(), POLLIN, 0 },
                            { responder.has_value() ? responder->handle() : -1, POLLIN, 0 } };

        const auto ready = ::poll (watched, 3, timeout);
        // Runs after every wake-up, whatever the cause, so an announcement is not delayed by
        // traffic.
        announceWhenDue();

        if (ready <= 0)
            continue;

        if ((watched[1].revents & POLLIN) != 0)
            unit.handleReadable();

        if ((watched[2].revents & POLLIN) != 0)
            if (const auto line = responder->handleReadable(); ! line.empty())
                say (line);

        // POLLHUP is watched too, so a closed input pipe is noticed. The read then returns 0, and
        // the emulator says goodbye and exits.
        if ((watched[0].revents & (POLLIN | POLLHUP)) != 0)
        {
            char chunk[512];
            const auto n = ::read (STDIN_FILENO, chunk, sizeof (chunk));
            if (n <= 0)
                return finish();

            // Text after the last newline waits in pending for the next read. A final line with no
            // newline is never run.
            pending.append (chunk, (std::size_t) n);
            for (auto end = pending.find ('\n'); end != std::string::npos; end = pending.find ('\n'))
            {
                const auto line = pending.substr (0, end);
                pending.erase (0, end + 1);
                if (! runCommand (line, unit))
                    return finish();
            }
        }
    }
}
