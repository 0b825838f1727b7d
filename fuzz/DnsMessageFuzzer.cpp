// Arbitrary datagrams into the DNS decoder and the discovery's record handling: no crash, no
// read outside the datagram (ASan), no hang (every loop is bounded by the datagram's size).
#include "devices/discovery/DnsMessage.h"
#include "devices/discovery/NetworkDiscovery.h"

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
    discovery.handleDatagram ({ 0x0a4d0002, 5353 }, datagram.get(), size); // from 10.77.0.2

    NetworkDiscovery::discoveredDevices.clear();
    return 0;
}
