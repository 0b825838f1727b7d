#!/usr/bin/python3
"""The built bundle in Debian's headless Ardour 7 (ardour7-lua, dummy backend): after insert, every
control Ardour shows reads the plug-in's default, the 14 switches are toggles and the mode is not
offered for automation; a change made from Ardour survives saving and reopening the session; and a
value the plug-in's own state brings back on reopening reaches Ardour's control.

    PX3_FORMAT=VST3|LV2 PX3_BUNDLE=<path of the built bundle> /usr/bin/python3 ardour_controls_test.py

Everything lives in a temporary HOME with a temporary session; only the bundle's folder is on
VST3_PATH / LV2_PATH. With no settings file in that HOME the plug-in does no network discovery.
Exits with 77 (skipped) where ardour7-lua is missing or cannot start.
"""
import base64
import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

LUA = os.path.join(os.path.dirname(os.path.abspath(__file__)), "controls.lua")
ARDOUR = "/usr/bin/ardour7-lua"
SCANNER = "/usr/lib/ardour7/ardour-vst3-scanner"
URI = "https://www.velmora-audio.com/plugins/pellaro-px3-control"
FORMAT = os.environ.get("PX3_FORMAT", "VST3")
BUNDLE = os.path.normpath(os.environ.get("PX3_BUNDLE", "."))
SKIPPED = 77

# Symbol on the unit's channel, label after the channel number, and whether it is an on/off switch.
CONTROLS = [("in_button", "In", True), ("gain_input", "Input Gain", False), ("lo", "Low Freq", False),
            ("mid", "Mid Freq", False), ("hi", "Hi Freq", False), ("gain_lo", "Low Gain", False),
            ("gain_mid", "Mid Gain", False), ("gain_hi", "Hi Gain", False), ("lo_switch", "Low In", True),
            ("mid_switch", "Mid In", True), ("hi_switch", "Hi In", True), ("hi_cut", "HiCut Freq", False),
            ("lo_cut", "LoCut Freq", False), ("hi_cut_switch", "HiCut In", True),
            ("lo_cut_switch", "LoCut In", True), ("ins_button", "Insert In", True),
            ("gain_output", "Output Gain", False)]
SIDES = (("left", "1"), ("right", "2"))
LABELS = {f"{symbol}_{side}": f"{number} {label}" for symbol, label, _ in CONTROLS for side, number in SIDES}
LABELS["mode"] = "Mode"
SWITCHES = {f"{number} {label}" for _, label, switch in CONTROLS if switch for _, number in SIDES}
AUTOMATABLE = set(LABELS.values()) - {"Mode"}
assert len(SWITCHES) == 14

# Set from Ardour before saving: "1 Low Gain" to +5 dB and "2 Hi In" off. The saved plug-in state is
# then edited to +7 dB, which the reopened session's control must show. VST3 controls are 0 to 1.
LOW_GAIN, HI_IN = "1 Low Gain", "2 Hi In"
SET = {"VST3": {LOW_GAIN: 0.75, HI_IN: 0.0}, "LV2": {LOW_GAIN: 5.0, HI_IN: 0.0}}[FORMAT]
EDITED = {"VST3": 0.85, "LV2": 7.0}[FORMAT]
SAVED_GAIN, EDITED_GAIN = b'id="gain_lo_left" value="5.0"', b'id="gain_lo_left" value="7.0"'

JUCE_BASE64 = ".ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+"


def juce_base64_decode(text):
    """JUCE's MemoryBlock::toBase64Encoding: "<size>.", then 6 bits a character, lowest bits first."""
    size, _, chars = text.partition(".")
    number = sum(JUCE_BASE64.index(c) << (6 * i) for i, c in enumerate(chars))
    return (number & ((1 << (8 * int(size))) - 1)).to_bytes(int(size), "little")


def juce_base64_encode(data):
    number = int.from_bytes(data, "little")
    count = (len(data) * 8 + 5) // 6
    return f"{len(data)}." + "".join(JUCE_BASE64[(number >> (6 * i)) & 63] for i in range(count))


def edit_state(session):
    """Changes the plug-in's own saved value of the low gain, not Ardour's, without changing lengths."""
    project = os.path.join(session, "px3.ardour")
    if FORMAT == "VST3":
        with open(project, encoding="utf-8") as f:
            text = f.read()
        chunk = re.search(r"<chunk>([^<]+)</chunk>", text)
        data = base64.b64decode(chunk.group(1))
        assert SAVED_GAIN in data, "the saved state has no +5 dB low gain"
        text = text.replace(chunk.group(1), base64.b64encode(data.replace(SAVED_GAIN, EDITED_GAIN, 1)).decode())
        with open(project, "w", encoding="utf-8") as f:
            f.write(text)
        return
    for folder, _, files in os.walk(os.path.join(session, "plugins")):
        if "state.ttl" in files:
            path = os.path.join(folder, "state.ttl")
            with open(path, encoding="utf-8") as f:
                text = f.read()
            blob = re.search(r':StateString> "([^"]+)"', text).group(1)
            data = juce_base64_decode(blob)
            assert SAVED_GAIN in data, "the saved state has no +5 dB low gain"
            with open(path, "w", encoding="utf-8") as f:
                f.write(text.replace(blob, juce_base64_encode(data.replace(SAVED_GAIN, EDITED_GAIN, 1))))
            return
    raise AssertionError("no saved LV2 state")


class Session:
    """One temporary HOME and session folder; runs controls.lua's phases and keeps their output."""

    def __init__(self):
        self.folder = tempfile.mkdtemp(prefix="px3-ardour-")
        self.home = os.path.join(self.folder, "home")
        os.makedirs(self.home)
        self.env = {k: v for k, v in os.environ.items() if not k.startswith(("XDG_", "LV2_", "VST3_"))}
        self.env.update(HOME=self.home, XDG_CONFIG_HOME=os.path.join(self.home, ".config"),
                        XDG_CACHE_HOME=os.path.join(self.home, ".cache"),
                        XDG_DATA_HOME=os.path.join(self.home, ".local", "share"),
                        XDG_RUNTIME_DIR=os.path.join(self.folder, "runtime"),
                        LV2_PATH=os.path.dirname(os.path.abspath(BUNDLE)) if FORMAT == "LV2" else self.folder,
                        VST3_PATH=os.path.dirname(os.path.abspath(BUNDLE)) if FORMAT == "VST3" else self.folder)
        os.makedirs(self.env["XDG_RUNTIME_DIR"], mode=0o700)
        self.session = os.path.join(self.folder, "session")

    def close(self):
        shutil.rmtree(self.folder, ignore_errors=True)

    def scan(self):
        # ardour7-lua reads Ardour's VST3 cache but never scans; Ardour's own scanner writes the cache.
        env = dict(self.env, LD_LIBRARY_PATH="/usr/lib/ardour7")
        subprocess.run([SCANNER, "-q", "-f", os.path.abspath(BUNDLE)], env=env, check=True, timeout=120,
                       capture_output=True)

    def run(self, phase, **extra):
        env = dict(self.env, PX3_FORMAT=FORMAT, PX3_SESSION=self.session, PX3_PHASE=phase,
                   PX3_PLUGIN=URI if FORMAT == "LV2" else "Pellaro PX3 Control", **extra)
        done = subprocess.run([ARDOUR, LUA], env=env, capture_output=True, text=True, timeout=240)
        if done.returncode != 0 or "Error:" in done.stdout + done.stderr:
            raise RuntimeError(f"ardour7-lua {phase} ended with {done.returncode}:\n{done.stdout}\n{done.stderr}")
        return done.stdout

    @staticmethod
    def controls(output, label):
        """The plug-in's controls of one printout by label: (value, default, lower, upper, toggled)."""
        found = {}
        for line in output.splitlines():
            fields = line.split("\t")
            if fields[0] != "control" or fields[1] != label:
                continue
            name = fields[2]
            if name.startswith("property-" + URI + ":"):
                name = LABELS.get(name.rpartition(":")[2], name)
            found[name] = (*map(float, fields[3:7]), fields[7] == "true")
        found.pop("Bypass", None)  # the VST3's bypass is the host's, not one of the unit's controls
        return found


def ardour_starts():
    if not (os.access(ARDOUR, os.X_OK) and (FORMAT != "VST3" or os.access(SCANNER, os.X_OK))):
        return "Debian's ardour package (ardour7-lua) is not installed"
    probe = Session()
    try:
        subprocess.run([ARDOUR, "-V"], env=probe.env, capture_output=True, timeout=60, check=True)
    except (OSError, subprocess.SubprocessError) as e:
        return f"ardour7-lua does not start: {e}"
    finally:
        probe.close()
    return None


class ArdourControls(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.session = Session()
        if FORMAT == "VST3":
            cls.session.scan()
        setting = ";".join(f"{n}={v}" for n, v in SET.items())
        if FORMAT == "LV2":
            names = {label: symbol for symbol, label in LABELS.items()}
            setting = ";".join(f"property-{URI}:{names[n]}={v}" for n, v in SET.items())
        cls.inserted = cls.session.run("insert", PX3_SET=setting)
        edit_state(cls.session.session)
        cls.reopened = cls.session.run("reopen")

    @classmethod
    def tearDownClass(cls):
        cls.session.close()

    def test_inserted_controls_read_the_plugins_defaults(self):
        controls = Session.controls(self.inserted, "inserted")
        self.assertEqual(set(controls), AUTOMATABLE, "the unit's 34 controls; the mode is not automated")
        for name, (value, default, _, _, toggled) in controls.items():
            with self.subTest(name):
                self.assertEqual(value, default)
                self.assertEqual(toggled, name in SWITCHES)

    def test_changes_from_ardour_survive_saving_and_reopening(self):
        changed = Session.controls(self.inserted, "changed")
        reopened = Session.controls(self.reopened, "reopened")
        self.assertEqual(set(reopened), set(changed))
        for name, (value, default, *_) in reopened.items():
            with self.subTest(name):
                if name == HI_IN:
                    self.assertEqual(changed[name][0], SET[name])
                    self.assertEqual(value, SET[name])
                elif name != LOW_GAIN:
                    self.assertEqual(value, default)

    def test_a_value_the_plugin_restores_reaches_ardours_control(self):
        self.assertEqual(Session.controls(self.inserted, "changed")[LOW_GAIN][0], SET[LOW_GAIN])
        self.assertAlmostEqual(Session.controls(self.reopened, "reopened")[LOW_GAIN][0], EDITED, places=5)


if __name__ == "__main__":
    why = ardour_starts()
    if why:
        print(f"skipped: {why}")
        sys.exit(SKIPPED)
    result = unittest.main(exit=False).result
    sys.exit(0 if result.wasSuccessful() else 1)
