// Arbitrary datagrams into the DNS decoder and the discovery's record handling: no crash, no
// read outside the datagram (ASan), no hang (every loop is bounded by the datagram's size).
#include "devices/discovery/DnsMessage.h"
#include "devices/discovery/NetworkDiscovery.h"

#include <arpa/inet.h>

#include <cstring>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    // An exact-size copy, so that ASan flags any read past the datagram's end.
    std::unique_ptr<std::uint8_t[]> datagram (new std::uint8_t[size]);
    if (size > 0)
        std::memcpy (datagram.get(), data, size);

    px3::dns::forEachQuestion (datagram.get(), size, [] (const px3::dns::Question&) {});
    px3::dns::forEachRecord (datagram.get(), size, [&] (const px3::dns::Record& record)
    {
        std::string name;
        auto offset = record.dataOffset;
        px3::dns::readName (datagram.get(), size, offset, name);
    });

    static NetworkDiscovery discovery; // never started: nothing is sent
    sockaddr_storage sender {};
    auto& in = reinterpret_cast<sockaddr_in&> (sender);
    in.sin_family = AF_INET;
    in.sin_port = htons (5353);
    in.sin_addr.s_addr = htonl (0x0a4d0002);
    discovery.handleDatagram (sender, datagram.get(), size);

    NetworkDiscovery::discoveredDevices.clear();
    return 0;
}
