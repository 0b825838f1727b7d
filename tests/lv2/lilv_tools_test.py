#!/usr/bin/python3
"""The built LV2 bundle as Debian's lilv tools see it: lv2ls lists it, lv2info describes it with its
parameters. Only the bundle's folder is on LV2_PATH, never the user's.

    PX3_LV2_BUNDLE=<path of Pellaro PX3 Control.lv2> /usr/bin/python3 lilv_tools_test.py [-k NAME]
"""
import os
import re
import subprocess
import tempfile
import unittest

URI = "https://www.velmora-audio.com/plugins/pellaro-px3-control"
BUNDLE = os.environ["PX3_LV2_BUNDLE"]

CONTROLS = ["lo", "mid", "hi", "gain_lo", "gain_mid", "gain_hi", "gain_input", "gain_output", "lo_cut",
            "hi_cut", "in_button", "ins_button", "lo_switch", "mid_switch", "hi_switch", "lo_cut_switch",
            "hi_cut_switch"]
PARAMETERS = {f"{c}_{side}" for c in CONTROLS for side in ("left", "right")} | {"mode"}


def lilv(*args):
    env = dict(os.environ, LV2_PATH=os.path.dirname(os.path.abspath(BUNDLE)))
    return subprocess.run(args, env=env, capture_output=True, text=True, timeout=60, check=True).stdout


class Lv2Bundle(unittest.TestCase):
    def test_listed_by_lv2ls(self):
        self.assertEqual(lilv("lv2ls").split(), [URI])

    def test_described_by_lv2info_with_its_parameters(self):
        info = lilv("lv2info", URI)
        self.assertRegex(info, r"\n\s*Name:\s+Pellaro PX3 Control\n")
        self.assertRegex(info, r"\n\s*Author:\s+Velmora Audio\n")

        ports = info.split("\n\tPort ")[1:]
        audio = [p for p in ports if "lv2core#AudioPort" in p]
        self.assertEqual(sum("lv2core#InputPort" in p for p in audio), 2)
        self.assertEqual(sum("lv2core#OutputPort" in p for p in audio), 2)

        with tempfile.TemporaryDirectory() as folder:
            description = os.path.join(folder, "plugin.ttl")
            lilv("lv2info", "-p", description, URI)
            with open(description, encoding="utf-8") as f:
                turtle = f.read()

        for relation in ("writable", "readable"):
            block = re.search(r"patch#" + relation + r">(.*?)[;.]\n", turtle, re.S)
            self.assertIsNotNone(block, relation)
            named = set(re.findall(re.escape(URI) + r":(\w+)>", block.group(1)))
            self.assertEqual(named, PARAMETERS, relation)

    def test_mode_labels_class_presets_and_links_are_sound(self):
        with open(os.path.join(BUNDLE, "dsp.ttl"), encoding="utf-8") as f:
            dsp = f.read()
        with open(os.path.join(BUNDLE, "manifest.ttl"), encoding="utf-8") as f:
            manifest = f.read()

        mode = re.search(r"\nplug:mode\n(.*?)\.\n\n", dsp, re.S).group(1)
        self.assertIn("lv2:maximum 2", mode)
        points = re.findall(r'rdfs:label "([^"]*)" ;\s*rdf:value (\S+) ;', mode)
        self.assertEqual([(label, float(value)) for label, value in points],
                         [("Dual Mono", 0.0), ("Stereo", 1.0), ("Mid Side", 2.0)])

        self.assertRegex(dsp, r"<" + re.escape(URI) + r">\n(\t[^\n]*\n)*?\ta lv2:EQPlugin , lv2:Plugin ;")
        self.assertNotIn("<>", dsp, "an empty link names the file itself")
        self.assertNotIn('rdfs:label ""', manifest)
        self.assertRegex(lilv("lv2info", URI), r"\n\tPresets: *\n")


if __name__ == "__main__":
    unittest.main()
