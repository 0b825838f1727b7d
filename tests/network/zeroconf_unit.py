"""A unit published by python3-zeroconf, an mDNS implementation independent of ours.

usage: zeroconf_unit.py ADDRESS SERIAL
Registers the instance "Pellaro-PX3-SERIAL" of "_velmora._udp.local." on ADDRESS, prints
"registered", and withdraws it when its standard input ends.
"""
import socket
import sys

from zeroconf import IPVersion, ServiceInfo, Zeroconf


def main() -> None:
    address, serial = sys.argv[1], sys.argv[2]
    zeroconf = Zeroconf(interfaces=[address], ip_version=IPVersion.V4Only)
    info = ServiceInfo(
        "_velmora._udp.local.",
        f"Pellaro-PX3-{serial}._velmora._udp.local.",
        addresses=[socket.inet_aton(address)],
        port=5000,
        server=f"pellaro-px3-{serial.lower()}.local.",
    )
    zeroconf.register_service(info)
    print("registered", flush=True)
    sys.stdin.read()
    zeroconf.unregister_service(info)
    zeroconf.close()


if __name__ == "__main__":
    main()
