#!/usr/bin/python3
"""The udev rule that lets the logged-in user open PX3 units (packaging/udev/70-pellaro-px3.rules):
its syntax and keys, and its installation by scripts/install-udev-rule.sh into a folder of the
test's own (PX3_UDEV_RULES_DIR), never /etc.

    /usr/bin/python3 udev_rule_test.py [-k NAME]
"""
import os
import re
import shutil
import stat
import subprocess
import tempfile
import unittest

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
NAME = "70-pellaro-px3.rules"
RULE = os.path.join(ROOT, "packaging", "udev", NAME)
SCRIPT = os.path.join(ROOT, "scripts", "install-udev-rule.sh")

MATCH_KEYS = {"SUBSYSTEM", "SUBSYSTEMS", "KERNEL", "KERNELS", "ACTION", "ATTRS", "ATTR", "ENV", "DRIVERS"}
ASSIGN_KEYS = {"TAG", "GROUP", "MODE", "OWNER", "SYMLINK", "ENV"}
PAIR = re.compile(r'^([A-Z]+)(\{[^}]+\})?(==|!=|\+=|-=|:=|=)"([^"]*)"$')


def rules():
    """Each rule line as a list of (key, attribute, operator, value); fails on a malformed one."""
    parsed = []
    with open(RULE, encoding="ascii") as f:
        for number, line in enumerate(f, 1):
            line = line.strip()
            if not line or line.startswith("#"):
                continue
            pairs = []
            for part in re.split(r',\s*(?=(?:[^"]*"[^"]*")*[^"]*$)', line):
                m = PAIR.match(part.strip())
                if m is None:
                    raise AssertionError(f"line {number}: not KEY{{attr}}OP\"value\": {part!r}")
                key, attr, op, value = m.groups()
                if op in ("==", "!="):
                    assert key in MATCH_KEYS, f"line {number}: {key} is not a match key"
                else:
                    assert key in ASSIGN_KEYS, f"line {number}: {key} cannot be assigned"
                pairs.append((key, attr or "", op, value))
            parsed.append(pairs)
    return parsed


class UdevRule(unittest.TestCase):
    def test_gives_the_seat_and_plugdev_the_px3_hidraw_nodes(self):
        found = rules()
        self.assertEqual(len(found), 1)
        self.assertEqual(set(found[0]), {
            ("SUBSYSTEM", "", "==", "hidraw"),
            ("ATTRS", "{idVendor}", "==", "6b4d"),  # 0x6B4D, as sysfs writes it
            ("TAG", "", "+=", "uaccess"),
            ("GROUP", "", "=", "plugdev"),
            ("MODE", "", "=", "0660"),
        })
        # uaccess is applied by 73-seat-late.rules: the tag must be set before.
        self.assertLess(int(NAME.split("-")[0]), 73)

    def test_named_by_the_window_and_the_readme(self):
        for path in ("source/hardware/usb/UsbOpenFailure.h", "README.md"):
            with open(os.path.join(ROOT, path), encoding="utf-8") as f:
                self.assertTrue(NAME in f.read(), f"{path} does not name {NAME}")

    def test_udevadm_verify_accepts_it(self):
        udevadm = shutil.which("udevadm")
        if udevadm is None or subprocess.run([udevadm, "verify", "--help"], capture_output=True).returncode != 0:
            self.skipTest("no udevadm verify here (systemd before 253)")
        subprocess.run([udevadm, "verify", RULE], check=True, capture_output=True, text=True)

    def test_installed_by_the_script_once(self):
        with tempfile.TemporaryDirectory() as folder:
            env = dict(os.environ, PX3_UDEV_RULES_DIR=folder)
            first = subprocess.run(["bash", SCRIPT], env=env, capture_output=True, text=True, timeout=60, check=True)
            installed = os.path.join(folder, NAME)
            self.assertEqual(first.stdout.strip(), f"Installed {installed}")
            with open(RULE, "rb") as a, open(installed, "rb") as b:
                self.assertEqual(a.read(), b.read())
            self.assertEqual(stat.S_IMODE(os.stat(installed).st_mode), 0o644)

            again = subprocess.run(["bash", SCRIPT], env=env, capture_output=True, text=True, timeout=60, check=True)
            self.assertEqual(again.stdout, "", "an identical rule is left alone")


if __name__ == "__main__":
    unittest.main()
