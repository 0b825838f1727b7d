#!/usr/bin/python3
"""The built standalone app, started as a user starts it, on an X server of the test's own (Xvfb)
and with a private HOME: it opens the plug-in window as a remote, with no audio banner above it and
no audio device, and it keeps its state in its settings file when asked to quit.

    PX3_STANDALONE=<path of the app> PX3_SNAPSHOT_DIR=<folder> /usr/bin/python3 standalone_app_test.py
"""
import os
import re
import signal
import struct
import subprocess
import tempfile
import time
import unittest
import zlib

APP = os.environ["PX3_STANDALONE"]
SNAPSHOTS = os.environ.get("PX3_SNAPSHOT_DIR", tempfile.gettempdir())
os.makedirs(SNAPSHOTS, exist_ok=True)
TITLE = "Pellaro PX3 Control"

# JUCE's document window around the 1110 x 680 plug-in window: a 26-pixel title bar and a 1-pixel
# border. JUCE's own standalone window adds a 30-pixel strip for its audio-input banner.
EDITOR = (1110, 680)
FRAME = (2, 26 + 2)
BANNER = (250, 250, 210)  # lightgoldenrodyellow, the banner's background
EDITOR_BACKGROUND = (0x2B, 0x2B, 0x2B)


def wait_until(predicate, timeout=30.0):
    """Polls until predicate returns something true; returns it, or None at the deadline."""
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        result = predicate()
        if result:
            return result
        time.sleep(0.05)
    return None


def x_query(*command, text=True):
    """What an X client printed, or None when it failed. On a server where windows come and go a
    client can fail now and succeed a moment later: a window it walks to may be destroyed between
    two of its requests (BadWindow), and the server may turn a connection away while it is busy
    with others; callers wait until the query succeeds."""
    result = subprocess.run(command, capture_output=True, text=text)
    return result.stdout if result.returncode == 0 else None


def read_xwd(data):
    """(width, height, pixel(x, y) -> (r, g, b)) of a TrueColor xwd dump."""
    header = struct.unpack(">25I", data[:100])
    header_size, width, height = header[0], header[4], header[5]
    byte_order, bits_per_pixel, bytes_per_line = header[7], header[11], header[12]
    masks, colours = header[14:17], header[19]
    if bits_per_pixel != 32:
        raise ValueError(f"{bits_per_pixel} bits a pixel")
    pixels = data[header_size + 12 * colours:]
    order = "<I" if byte_order == 0 else ">I"

    def channel(value, mask):
        shift = (mask & -mask).bit_length() - 1
        return (value & mask) >> shift

    def pixel(x, y):
        value = struct.unpack_from(order, pixels, y * bytes_per_line + 4 * x)[0]
        return tuple(channel(value, m) for m in masks)

    return width, height, pixel


def write_png(path, width, height, pixel):
    rows = b"".join(b"\0" + bytes(c for x in range(width) for c in pixel(x, y)) for y in range(height))

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))

    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
                + chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b""))


class StandaloneApp(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.TemporaryDirectory(prefix="px3-standalone-")
        self.addCleanup(self.folder.cleanup)
        home = self.folder.name
        runtime = os.path.join(home, "run")
        os.mkdir(runtime, 0o700)
        self.env = dict(os.environ, HOME=home, XDG_CONFIG_HOME=os.path.join(home, ".config"),
                        XDG_DATA_HOME=os.path.join(home, ".local/share"), XDG_RUNTIME_DIR=runtime)
        self.settings = os.path.join(home, ".config", TITLE + ".settings")

    def start(self):
        self.output = open(os.path.join(self.folder.name, "output.txt"), "w+")
        self.addCleanup(self.output.close)
        app = subprocess.Popen([APP], env=self.env, stdout=self.output, stderr=subprocess.STDOUT,
                               stdin=subprocess.DEVNULL)
        self.addCleanup(lambda: app.poll() is None and (app.kill(), app.wait()))
        return app

    def window_of(self, pid):
        """The id of the app's window once it is mapped, found by its title and process."""
        tree = x_query("xwininfo", "-root", "-tree") or ""
        for window in re.findall(r"(0x[0-9a-f]+) \"" + re.escape(TITLE) + r"\":", tree):
            pid_property = x_query("xprop", "-id", window, "_NET_WM_PID") or ""
            state = x_query("xwininfo", "-id", window) or ""
            if pid_property.strip().endswith(f"= {pid}") and "IsViewable" in state:
                return window
        return None

    def painted(self, window):
        """A capture of the window once the plug-in window shows in it: JUCE maps the window at a
        size of its own before it takes the editor's, and paints it after that."""
        dump = x_query("xwd", "-id", window, "-silent", text=False)
        if dump is None:
            return None
        width, height, pixel = read_xwd(dump)
        # The plug-in's background in its status line at the bottom.
        return (width, height, pixel) if height > 100 and pixel(width // 2, height - 6) == EDITOR_BACKGROUND else None

    def test_opens_as_remote_without_audio_and_keeps_its_state(self):
        app = self.start()
        window = wait_until(lambda: self.window_of(app.pid))
        self.assertIsNotNone(window, "no window")
        image = wait_until(lambda: self.painted(window))
        self.assertIsNotNone(image, "the plug-in window was never shown")
        width, height, pixel = image
        self.assertEqual((width, height), (EDITOR[0] + FRAME[0], EDITOR[1] + FRAME[1]))
        write_png(os.path.join(SNAPSHOTS, "standalone_app.png"), width, height, pixel)

        banner = sum(1 for y in range(0, 80) for x in range(width) if pixel(x, y) == BANNER)
        self.assertEqual(banner, 0, "the audio banner is shown")

        # Asked to quit (Ctrl-C), it keeps the plug-in's state, and no audio setup: JUCE's standalone
        # window writes the device it opened, or tried to, and whether it muted the input.
        app.send_signal(signal.SIGINT)
        self.assertEqual(app.wait(timeout=30), 0)
        with open(self.settings, encoding="utf-8") as f:
            settings = f.read()
        self.assertIn('name="filterState"', settings)
        self.assertNotIn("audioSetup", settings)
        self.assertNotIn("shouldMuteInput", settings)

        # Where ALSA's plug-ins are installed, probing audio devices prints their errors.
        self.output.seek(0)
        output = self.output.read()
        self.assertNotRegex(output, r"(?i)alsa|jack", output)

    def test_opens_where_it_was_left(self):
        os.makedirs(os.path.dirname(self.settings))
        with open(self.settings, "w", encoding="utf-8") as f:
            f.write('<?xml version="1.0" encoding="UTF-8"?>\n<PROPERTIES>\n'
                    '  <VALUE name="windowX" val="300"/>\n  <VALUE name="windowY" val="200"/>\n</PROPERTIES>\n')
        app = self.start()
        window = wait_until(lambda: self.window_of(app.pid))
        self.assertIsNotNone(window, "no window")
        self.assertIsNotNone(wait_until(lambda: self.painted(window)), "the plug-in window was never shown")
        geometry = wait_until(lambda: x_query("xwininfo", "-id", window))
        self.assertIsNotNone(geometry, "the window's geometry could not be read")
        self.assertRegex(geometry, r"Absolute upper-left X:\s+300\n")
        self.assertRegex(geometry, r"Absolute upper-left Y:\s+200\n")


if __name__ == "__main__":
    unittest.main()
