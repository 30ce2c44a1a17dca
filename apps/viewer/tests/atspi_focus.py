#!/usr/bin/python3

# SPDX-FileCopyrightText: 2026 The KivDravoGui developers
#
# SPDX-License-Identifier: MIT

"""Reads the viewer's cells as a screen reader hears them, through the accessibility bus.

Usage: atspi_focus.py VIEWER DOCUMENT

Starts a private session bus and X server, opens DOCUMENT in VIEWER on the xcb platform, moves the
current cell through the rows with the arrow keys and prints the name, description and states of each
cell that takes the focus. Fails when a cell says the wrong thing; exits 77 with the reason when the
tools are missing or no session bus or accessibility bus can start here.
"""
import os
import shutil
import subprocess
import sys
import tempfile
import time

SKIP = 77
# Bounds of the walk, so that a view that never stops moving cannot hold it up.
MAX_ROWS = 200
MAX_COLUMNS = 50


def skip(reason):
    print("SKIP: " + reason)
    sys.exit(SKIP)


def outer(viewer, document):
    viewer, document = os.path.abspath(viewer), os.path.abspath(document)
    if not os.access(viewer, os.X_OK) or not os.path.isfile(document):
        print("atspi_focus: no viewer at %s or no document at %s" % (viewer, document), file=sys.stderr)
        return 2
    for tool in ("dbus-run-session", "dbus-update-activation-environment", "xvfb-run", "xdotool"):
        if not shutil.which(tool):
            skip(tool + " is not installed")
    if not os.path.exists("/usr/libexec/at-spi-bus-launcher"):
        skip("at-spi2-core is not installed")
    try:
        import gi
        gi.require_version("Atspi", "2.0")
        from gi.repository import Atspi  # noqa: F401
    except (ImportError, ValueError) as error:
        skip("the AT-SPI Python bindings (python3-gi, gir1.2-atspi-2.0) are missing: %s" % error)
    env = dict(os.environ, KIVDRAVO_ATSPI_INNER="1")
    env.pop("DBUS_SESSION_BUS_ADDRESS", None)
    env.pop("AT_SPI_BUS_ADDRESS", None)
    if subprocess.call(["dbus-run-session", "--", "true"], env=env, stderr=subprocess.DEVNULL) != 0:
        skip("no session bus can start")
    # -noreset keeps the root window's properties when the last client leaves, the accessibility bus's
    # address among them (see inner()).
    command = ["dbus-run-session", "--", "xvfb-run", "-a", "-s", "-noreset -screen 0 1280x1024x24",
               "/usr/bin/python3", os.path.abspath(__file__), viewer, document]
    return subprocess.call(command, env=env)


def inner(viewer, document):
    import gi
    gi.require_version("Atspi", "2.0")
    from gi.repository import Atspi, GLib

    home = tempfile.mkdtemp(prefix="atspi-focus-")
    env = dict(os.environ, HOME=home, XDG_CONFIG_HOME=home, XDG_DATA_HOME=home, XDG_RUNTIME_DIR=home,
               QT_QPA_PLATFORM="xcb", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_ACCESSIBILITY="1")
    # The bus launcher, started by the first question below, publishes the accessibility bus's address on
    # the X root window (AT_SPI_BUS) when it knows the display, as in a desktop session. Qt 5's bridge
    # needs it there: when it has to ask the session bus for the address instead, it registers the
    # application before the answer has connected it, and the application never joins the bus.
    if subprocess.call(["dbus-update-activation-environment", "DISPLAY", "XAUTHORITY"]) != 0:
        skip("the session bus does not take the display")
    if Atspi.init() not in (0, 1):
        skip("the accessibility bus does not start")
    viewer_process = subprocess.Popen([viewer, "--no-view-settings", document], env=env)
    heard = []

    def on_focus(event):
        if event.detail1 == 1:
            heard.append(event.source)

    listener = Atspi.EventListener.new(on_focus)
    listener.register("object:state-changed:focused")

    def pump(seconds):
        end = time.time() + seconds
        context = GLib.MainContext.default()
        while time.time() < end:
            while context.pending():
                context.iteration(False)
            time.sleep(0.02)

    def application():
        desktop = Atspi.get_desktop(0)
        for i in range(desktop.get_child_count()):
            app = desktop.get_child_at_index(i)
            if app is not None and app.get_name() == "kivdravo-viewer":
                return app
        return None

    try:
        app = None
        for _ in range(100):
            app = application()
            if app is not None:
                break
            pump(0.1)
        if app is None:
            desktop = Atspi.get_desktop(0)
            names = [desktop.get_child_at_index(i).get_name() for i in range(desktop.get_child_count())]
            print("atspi_focus: the viewer never showed up on the accessibility bus (there: %s)" % names,
                  file=sys.stderr)
            return 1
        name = os.path.basename(document)
        window = ""
        for _ in range(100):
            window = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", name],
                                    capture_output=True, text=True).stdout.split()
            if window:
                break
            time.sleep(0.1)
        if not window:
            print("atspi_focus: no viewer window", file=sys.stderr)
            return 1
        subprocess.call(["xdotool", "windowfocus", window[0]])
        pump(1.0)

        def press(key, wait=1.0):
            heard.clear()
            subprocess.call(["xdotool", "key", key])
            end = time.time() + wait
            while not heard and time.time() < end:
                pump(0.02)
            pump(0.05)
            return heard[-1] if heard else None

        # Down and Up put the focus on the first cell.
        press("Down")
        first = press("Up")
        if first is None:
            print("atspi_focus: no cell took the focus", file=sys.stderr)
            return 1
        tree = first.get_parent()
        print("tree: name=%r role=%s" % (tree.get_name(), tree.get_role_name()))

        def header(column):
            try:
                return Atspi.Table.get_column_description(tree, column) or str(column)
            except GLib.Error:
                return str(column)

        # Each row from its first cell to its last (Right says nothing more there), then the next row.
        transcript = []
        cell = first
        rows = 0
        while cell is not None and rows < MAX_ROWS:
            rows += 1
            label = cell.get_name()
            column = 0
            while cell is not None and column < MAX_COLUMNS:
                transcript.append((label, header(column), cell.get_name(), cell.get_description(),
                                   states_of(cell)))
                print("%-26s %-8s %s" % (label, header(column), describe(cell)))
                cell = press("Right", 0.4)
                column += 1
            press("Home")
            cell = press("Down", 0.6)
        failures = check(tree.get_name(), transcript)
        print("atspi_focus: %d cells read, %d wrong" % (len(transcript), failures))
        return 1 if failures else 0
    finally:
        viewer_process.kill()
        viewer_process.wait()
        shutil.rmtree(home, ignore_errors=True)


def states_of(cell):
    cell.clear_cache()  # the states now, not those of an earlier question
    names = set()
    for state in cell.get_state_set().get_states():
        names.add(state.value_nick)
    return names


def describe(cell):
    wanted = ("enabled", "checkable", "checked", "editable", "expandable", "expanded", "focused")
    shown = sorted(s for s in states_of(cell) if s in wanted)
    return "role=%s name=%r description=%r states=%s" % (
        cell.get_role_name(), cell.get_name(), cell.get_description(), ",".join(shown))


# What cells of the sample must say: (row, column) -> (name, description, states set, states not set).
EXPECTED = {
    ("UART 0", "Name"): ("UART 0", "", {"expandable", "expanded", "enabled"}, set()),
    ("UART 0", "Enabled"): ("in use", "checked", {"checked"}, set()),
    ("Baud rate", "Name"): ("Baud rate", "", {"enabled"}, {"expandable", "expanded"}),
    ("Baud rate", "Value"): ("115200", "drop-down, 4 choices", set(), {"editable"}),
    ("Data bits", "Value"): ("8", "editable", {"editable"}, set()),
    ("Hardware flow control", "Enabled"): ("not checked", "not checked", set(), {"checked"}),
    ("Clock generator", "Action"): ("Recalculate", "button", set(), set()),
    ("PLL (locked by the source)", "Name"): ("PLL (locked by the source)", "", {"expandable"},
                                              {"enabled", "expanded"}),
    ("Spread spectrum", "Name"): ("Spread spectrum", "", set(), {"enabled", "expandable"}),
    ("Interrupt priority", "Value"): ("L to H: 5", "button", set(), set()),
    ("Unused modules", "Name"): ("Unused modules", "", set(), set()),
    ("Unused modules", "Value"): ("Unused modules", "", set(), set()),
    ("SPI 1", "Enabled"): ("in use", "not checked", set(), {"checked"}),
    ("MISO direction", "Value"): ("I", "drop-down, 3 choices", set(), set()),
}


def check(tree_name, transcript):
    failures = 0

    def fail(text):
        nonlocal failures
        failures += 1
        print("  FAIL: " + text)

    if not tree_name:
        fail("the tree has no accessible name")
    said = {}
    for label, header, name, description, states in transcript:
        said[(label, header)] = (name, description, states)
        if "focused" not in states:
            fail("%s / %s took the focus but is not focused" % (label, header))
    for key, (name, description, present, absent) in EXPECTED.items():
        if key not in said:
            fail("%s / %s was never reached" % key)
            continue
        got_name, got_description, states = said[key]
        if (got_name, got_description) != (name, description):
            fail("%s / %s says %r, %r instead of %r, %r" % (key + (got_name, got_description, name, description)))
        if not present <= states or absent & states:
            fail("%s / %s has the states %s" % (key + (",".join(sorted(states)),)))
    return failures


if __name__ == "__main__":
    if len(sys.argv) != 3:
        print(__doc__, file=sys.stderr)
        sys.exit(2)
    if os.environ.get("KIVDRAVO_ATSPI_INNER") == "1":
        sys.exit(inner(sys.argv[1], sys.argv[2]))
    sys.exit(outer(sys.argv[1], sys.argv[2]))
