#!/usr/bin/python3
"""Corrects the Turtle files JUCE 7.0.5 writes into the LV2 bundle, run after JUCE's own step.

    mend_lv2_turtle.py <bundle folder>

JUCE's writer puts the scale points of a stepped parameter at i / (steps - 1) whatever the
parameter's range, so the mode's "Mid Side" sat at 1, the value that means Stereo; it calls every
effect a plain lv2:Plugin; it lists its one placeholder program as a preset named ""; and with no
website or e-mail it writes empty links, which name the bundle's own file. Running it again on a
mended bundle changes nothing.
"""
import os
import re
import sys

CLASS = "lv2:EQPlugin"


def spread_scale_points(turtle):
    """Puts each parameter's scale points on its own range instead of 0 to 1."""

    def mend(block):
        low = re.search(r"\tlv2:minimum (\S+) ;", block)
        high = re.search(r"\tlv2:maximum (\S+?)\s*;", block)
        if not (low and high and "lv2:scalePoint" in block):
            return block
        low, high = float(low.group(1)), float(high.group(1))
        values = [float(v) for v in re.findall(r"rdf:value (\S+) ;", block)]
        if not values or max(values) > 1.0 or (low, high) == (0.0, 1.0):
            return block  # already on its range
        points = iter(values)
        return re.sub(r"rdf:value \S+ ;", lambda _: "rdf:value %g ;" % (low + next(points) * (high - low)), block)

    return "\n\n".join(mend(block) for block in turtle.split("\n\n"))


def mend_dsp(turtle):
    turtle = spread_scale_points(turtle)
    turtle = re.sub(r"\n\ta lv2:Plugin ;\n", "\n\ta " + CLASS + " , lv2:Plugin ;\n", turtle)
    return re.sub(r"\n\t\tfoaf:(homepage|mbox) <> ;", "", turtle)


def mend_manifest(turtle):
    # A preset block is one paragraph; the unnamed one is JUCE's stand-in for "no programs".
    return "\n\n".join(block for block in turtle.split("\n\n")
                       if not ("a pset:Preset" in block and 'rdfs:label "" ;' in block))


def main(bundle):
    for name, mend in (("dsp.ttl", mend_dsp), ("manifest.ttl", mend_manifest)):
        path = os.path.join(bundle, name)
        with open(path, encoding="utf-8") as f:
            before = f.read()
        after = mend(before)
        if after != before:
            with open(path, "w", encoding="utf-8") as f:
                f.write(after)


if __name__ == "__main__":
    main(sys.argv[1])
