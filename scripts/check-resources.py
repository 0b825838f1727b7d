#!/usr/bin/env python3
"""Checks the SVG artwork in resources/ against the table the BinaryData module is built from.

Every image must exist with exactly the listed byte size, be UTF-8 without NUL bytes and be a
well-formed SVG document. Exits non-zero and names each problem otherwise.

Usage: scripts/check-resources.py [resources-folder]
"""
import os
import sys
import xml.etree.ElementTree as ElementTree

# Resource name and size in bytes, in the order of the BinaryData module.
RESOURCES = [
    ("switch_act_svg", 1436),
    ("switch_act_over_svg", 1436),
    ("switch_act_magenta_svg", 1491),
    ("switch_act_magenta_over_svg", 1491),
    ("switch_act_green_svg", 1491),
    ("switch_act_green_over_svg", 1491),
    ("switch_act_red_svg", 1491),
    ("switch_act_red_over_svg", 1491),
    ("switch_deact_svg", 1074),
    ("switch_deact_over_svg", 1074),
    ("switch_deact_magenta_svg", 1129),
    ("switch_deact_magenta_over_svg", 1129),
    ("switch_deact_green_svg", 1129),
    ("switch_deact_green_over_svg", 1129),
    ("switch_deact_red_svg", 1129),
    ("switch_deact_red_over_svg", 1129),
    ("filter_divider_svg", 858),
    ("title_chan1_svg", 3812),
    ("title_chan2_svg", 4783),
    ("title_ch1_mono_svg", 5203),
    ("title_ch2_mono_svg", 5425),
    ("title_ch1_mid_svg", 3852),
    ("title_ch2_side_svg", 4956),
    ("title_stereo_linked_svg", 5079),
    ("stereo_button_svg", 1605),
    ("stereo_button_dark_svg", 1608),
    ("dual_mono_button_svg", 1671),
    ("dual_mono_button_dark_svg", 1674),
    ("mid_button_svg", 2049),
    ("mid_button_dark_svg", 2052),
    ("dropdown_button_right_svg", 2245),
    ("dropdown_button_left_svg", 6009),
    ("light_svg", 523),
    ("save_arrow_svg", 668),
    ("reset_arrow_svg", 746),
    ("sync_svg", 693),
    ("settings_svg", 2913),
    ("connection_arrows_svg", 958),
    ("connection_arrows_green_svg", 957),
    ("logo_svg", 7550),
]

SVG_NAMESPACE_ROOT = "{http://www.w3.org/2000/svg}svg"


def file_name(resource_name):
    """"switch_act_red_svg" is held in "switch_act_red.svg"."""
    stem, _, extension = resource_name.rpartition("_")
    return stem + "." + extension


def problems_of(path, expected_size):
    if not os.path.isfile(path):
        return ["missing"]

    with open(path, "rb") as f:
        data = f.read()

    found = []
    if len(data) != expected_size:
        found.append("is %d bytes, expected %d" % (len(data), expected_size))
    if b"\0" in data:
        found.append("contains a NUL byte")
    try:
        data.decode("utf-8")
    except UnicodeDecodeError as error:
        found.append("is not UTF-8 (%s)" % error)
        return found
    if not (data.startswith(b"<?xml") or data.startswith(b"<svg")):
        found.append("does not start with an XML declaration or <svg")
    try:
        root = ElementTree.fromstring(data)
        if root.tag not in ("svg", SVG_NAMESPACE_ROOT):
            found.append("root element is <%s>, not <svg>" % root.tag)
    except ElementTree.ParseError as error:
        found.append("is not well-formed XML (%s)" % error)
    return found


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, os.pardir, "resources")

    failures = 0
    for resource_name, size in RESOURCES:
        name = file_name(resource_name)
        for problem in problems_of(os.path.join(folder, name), size):
            print("%s: %s" % (name, problem))
            failures += 1

    expected = {file_name(resource_name) for resource_name, _ in RESOURCES}
    if os.path.isdir(folder):
        for extra in sorted(set(n for n in os.listdir(folder) if n.endswith(".svg")) - expected):
            print("%s: not one of the %d embedded images" % (extra, len(RESOURCES)))
            failures += 1

    if failures:
        print("%d problem(s) in %s" % (failures, os.path.normpath(folder)))
        return 1
    print("all %d images present with their expected sizes" % len(RESOURCES))
    return 0


if __name__ == "__main__":
    sys.exit(main())
