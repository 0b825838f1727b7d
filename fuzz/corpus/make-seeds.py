#!/usr/bin/env python3
"""Writes the seed inputs of every fuzz target into fuzz/corpus/<target>/: small valid inputs of
each format, so that short runs start from the shapes the code reads instead of from nothing.
Run it again after a format changes:  python3 fuzz/corpus/make-seeds.py"""
import os
import struct

here = os.path.dirname(os.path.abspath(__file__))

bases = ["lo", "mid", "hi", "gain_lo", "gain_mid", "gain_hi", "gain_input", "gain_output", "lo_cut", "hi_cut",
         "in_button", "ins_button", "lo_switch", "mid_switch", "hi_switch", "lo_cut_switch", "hi_cut_switch"]
dynamics = ["dynamics_mode%d" % i for i in range(1, 6)] + ["dynamics_mode%d_gain" % i for i in range(2, 5)] \
           + ["dynamics_button%d" % i for i in range(1, 11)]
values = {"lo": "100.0", "mid": "1000.0", "hi": "10000.0", "gain_lo": "2.0", "gain_mid": "-1.5", "gain_hi": "0.0",
          "gain_input": "-20.0", "gain_output": "20.0", "lo_cut": "30.0", "hi_cut": "20000.0"}
declaration = '<?xml version="1.0" encoding="UTF-8"?>'


def write(target, name, data):
    folder = os.path.join(here, target)
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data if isinstance(data, bytes) else data.encode())


def host_state(mode, device, auto_connect, compare=""):
    params = "".join('<PARAM id="%s_%s" value="%s"/>' % (b, ch, values.get(b, "1.0"))
                     for ch in ("left", "right") for b in bases)
    xml = '%s\n<VadedureViridizav>%s<PARAM id="mode" value="%s"/><DEVICE device_name="%s" auto_connect="%s"/>' \
          '%s</VadedureViridizav>' % (declaration, params, mode, device, auto_connect, compare)
    text = xml.encode()
    return struct.pack("<II", 0x21324356, len(text)) + text + b"\0"


write("fuzz_host_state", "dual-mono-no-unit", host_state("0.0", "None", "off"))
write("fuzz_host_state", "stereo-usb-unit", host_state("1.0", "PX3A0001", "on"))
write("fuzz_host_state", "mid-side-named-unit", host_state("2.0", 'Rack &quot;A&quot; px3a0002', "on"))
# The setting that is not live in an A/B comparison, after everything else.
other = '<COMPARE active="B"><PARAM id="mode" value="0.0"/>%s</COMPARE>' % "".join(
    '<PARAM id="%s_%s" value="%s"/>' % (b, ch, values.get(b, "0.0")) for ch in ("left", "right") for b in bases)
write("fuzz_host_state", "stereo-compare-b-live", host_state("1.0", "PX3A0001", "on", other))

# A preset as the preset bar writes it (wrapped lines, CR LF); the fuzzer's first byte picks the channel.
preset = declaration + "\r\n\r\n<VadedureViridizav>\r\n" \
    + "".join('  <PARAM id="%s" value="%s"/>\r\n' % (b, values.get(b, "1.0")) for b in bases) \
    + "".join('  <PARAM id="%s" value=""/>\r\n' % d for d in dynamics) \
    + '  <VERSION value="1"/>\r\n</VadedureViridizav>\r\n'
write("fuzz_preset", "left", b"\0" + preset.encode())
write("fuzz_preset", "right", b"\1" + preset.encode())

write("fuzz_settings", "defaults", declaration + '\n\n<globalSettings enableNetworkDiscovery="0"/>\n')
write("fuzz_settings", "named-units", declaration + '\n\n<globalSettings enableNetworkDiscovery="1">\n'
      '  <alternativeDeviceNames>\n    <device serialNumber="PX3A0001" deviceName="Left rack"/>\n'
      '    <device serialNumber="DEMO1" deviceName="Vocal &amp; bass &#181;"/>\n  </alternativeDeviceNames>\n'
      '</globalSettings>\n')

# Input reports: [length][report] pairs. Answers carry id 1; front-panel changes any other id.
image = bytes([1]) + bytes(range(0, 40)) + bytes(22)
write("fuzz_input_report", "state-answer", bytes([len(image)]) + image)
write("fuzz_input_report", "version-answer", bytes([4, 1, 1, 0, 7]))
write("fuzz_input_report", "front-panel-changes", bytes([3, 2, 3, 24, 3, 2, 20, 40, 3, 2, 34, 1]))


def name(labels):
    return b"".join(bytes([len(l)]) + l.encode() for l in labels) + b"\0"


def record(owner, rtype, rdata):
    return owner + struct.pack(">HHIH", rtype, 0x8001, 120, len(rdata)) + rdata


service = name(["_velmora", "_udp", "local"])
instance = name(["Pellaro-PX3-AB12", "_velmora", "_udp", "local"])
host = name(["px3-ab12", "local"])
answers = [record(service, 12, instance),
           record(instance, 33, struct.pack(">HHH", 0, 0, 5000) + host),
           record(instance, 16, b"\x09version=1"),
           record(host, 1, bytes([10, 77, 0, 2]))]
write("fuzz_dns_message", "announcement", struct.pack(">HHHHHH", 0, 0x8400, 0, len(answers), 0, 0) + b"".join(answers))
# The same answer with names compressed to the service name's offset.
compressed = [record(service, 12, bytes([16]) + b"Pellaro-PX3-CD34" + b"\xc0\x0c")]
write("fuzz_dns_message", "compressed", struct.pack(">HHHHHH", 0, 0x8400, 0, 1, 0, 0) + b"".join(compressed))
write("fuzz_dns_message", "query", struct.pack(">HHHHHH", 0, 0, 1, 0, 0, 0) + service + struct.pack(">HH", 12, 0x8001))

# Parameter values: the fuzzer consumes an index, floats and texts from the input.
write("fuzz_parameter_values", "values", bytes([0, 0, 0, 0x3f, 0, 0, 0x80, 0x3f, 0, 0, 0, 0, 5]) + b"+2.0 dB\0" + b"100 Hz")
