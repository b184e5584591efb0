#!/usr/bin/python3
"""Reads the combo gallery through the accessibility bus (AT-SPI), as a screen reader would.

Keys and clicks go in through xdotool; what the gallery says comes back as AT-SPI events and
states. Prints one line per thing heard and exits non-zero when anything expected is missing.
    gallery_reader.py PID
"""
import subprocess
import sys
import time

import pyatspi
from gi.repository import GLib

WINDOW_TITLE = "Галерия на падащите списъци"
LABELS = [
    "Единичен избор,\nфилтър по начало",
    "Свободен текст,\nфилтър по съдържание",
    "Множествен избор\n(десен бутон: команди)",
    "Само за четене",
]

failures = []
heard = []   # (event type, role, name, detail1)


def fail(message):
    failures.append(message)
    print("FAIL: " + message, file=sys.stderr, flush=True)


def say(line):
    print(line.replace("\n", " "), flush=True)


def pump(seconds):
    """Lets the bus deliver events for a while."""
    context = GLib.MainContext.default()
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        while context.pending():
            context.iteration(False)
        time.sleep(0.01)


def await_heard(predicate, what, timeout=10.0):
    """Waits for an event after those already looked at; returns it, or None after a failure."""
    context = GLib.MainContext.default()
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        while context.pending():
            context.iteration(False)
        while heard:
            event = heard.pop(0)
            if predicate(event):
                return event
        time.sleep(0.01)
    fail("never heard " + what)
    return None


def on_event(event):
    try:
        source = event.source
        role = source.getRole()
        name = source.name
    except Exception:   # an object gone by the time the event arrives
        return
    heard.append((event.type, role, name, event.detail1))


def states(obj):
    obj.clearCache()
    return obj.getState()


def find_application(pid, timeout=30.0):
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        desktop = pyatspi.Registry.getDesktop(0)
        for app in desktop:
            try:
                if app is not None and app.get_process_id() == pid:
                    return app
            except Exception:
                pass
        time.sleep(0.2)
    return None


def combo_boxes(root):
    """The combo boxes under root, in tree order; the lists (100,000 rows) are not entered."""
    found = []

    def walk(node, depth):
        if depth > 12:
            return
        for child in node:
            if child is None:
                continue
            role = child.getRole()
            if role == pyatspi.ROLE_COMBO_BOX:
                found.append(child)
            elif role not in (pyatspi.ROLE_LIST, pyatspi.ROLE_TABLE, pyatspi.ROLE_LIST_BOX,
                              pyatspi.ROLE_TREE):
                walk(child, depth + 1)

    walk(root, 0)
    return found


def key(*names):
    subprocess.run(["xdotool", "key", "--delay", "80", *names], check=True)


def is_focus_of(role):
    return lambda e: e[0].startswith("object:state-changed:focused") and e[3] == 1 and e[1] == role


def main():
    pid = int(sys.argv[1])
    app = find_application(pid)
    if app is None:
        fail("the gallery never showed on the accessibility bus")
        return 1
    window = None
    end = time.monotonic() + 20
    while window is None and time.monotonic() < end:
        for child in app:
            if child is not None and child.name == WINDOW_TITLE:
                window = child
        if window is None:
            time.sleep(0.2)
    if window is None:
        fail("no window '%s'" % WINDOW_TITLE)
        return 1

    # 1. Four combo boxes, each named by its label, expandable and collapsed.
    combos = combo_boxes(window)
    names = [c.name for c in combos]
    say("combo boxes: " + " | ".join(names))
    if names != LABELS:
        fail("combo boxes named %r, expected %r" % (names, LABELS))
        return 1
    for combo in combos:
        s = states(combo)
        if not s.contains(pyatspi.STATE_EXPANDABLE) or not s.contains(pyatspi.STATE_COLLAPSED):
            fail("'%s' is not an expandable, collapsed combo box" % combo.name)
    if states(combos[3]).contains(pyatspi.STATE_EDITABLE):
        fail("the read-only combo says it is editable")
    if not states(combos[3]).contains(pyatspi.STATE_READ_ONLY):
        fail("the read-only combo does not say it is read-only")

    for kind in ("object:state-changed:focused", "object:state-changed:checked"):
        pyatspi.Registry.registerEventListener(on_event, kind)
    # The bridge learns of new listeners through the registry; give it a moment.
    pump(1.0)

    windows = subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--pid", str(pid)],
                             check=True, capture_output=True, text=True).stdout.split()
    subprocess.run(["xdotool", "windowfocus", "--sync", windows[0]], check=True)
    first = combos[0]
    first.queryComponent().grabFocus()
    await_heard(lambda e: is_focus_of(pyatspi.ROLE_COMBO_BOX)(e) and e[2] == LABELS[0],
                "the focus on the first combo")

    # 2. Drop down by key: the list is heard, the combo is expanded.
    key("F4")
    event = await_heard(is_focus_of(pyatspi.ROLE_LIST), "the list after F4")
    if event:
        say("F4: list, combo %s" % ("expanded" if states(first).contains(pyatspi.STATE_EXPANDED)
                                     else "NOT expanded"))
        if not states(first).contains(pyatspi.STATE_EXPANDED):
            fail("the dropped-down combo is not expanded")

    # 3. Down, Down: each current row by its text.
    rows = []
    for step in ("Down", "Down"):
        key(step)
        event = await_heard(is_focus_of(pyatspi.ROLE_LIST_ITEM), "a row after " + step)
        if event:
            rows.append(event[2])
            say("%s: row '%s'" % (step, event[2]))
    if len(rows) == 2 and (not rows[0] or not rows[1] or rows[0] == rows[1]):
        fail("rows heard %r: two different named rows expected" % rows)

    # 4. Escape: back in the combo, collapsed.
    key("Escape")
    event = await_heard(is_focus_of(pyatspi.ROLE_COMBO_BOX), "the combo after Escape")
    if event:
        collapsed = states(first).contains(pyatspi.STATE_COLLAPSED)
        say("Escape: combo '%s', %s" % (event[2], "collapsed" if collapsed else "NOT collapsed"))
        if not collapsed:
            fail("the closed combo is not collapsed")

    # 5. The check list: drop down, Down, a mark by the mouse, Escape.
    third = combos[2]
    third.queryComponent().grabFocus()
    await_heard(lambda e: is_focus_of(pyatspi.ROLE_COMBO_BOX)(e) and e[2] == LABELS[2],
                "the focus on the multiple-choice combo")
    key("F4")
    await_heard(is_focus_of(pyatspi.ROLE_LIST), "the check list after F4")
    key("Down")
    # The check list's rows are check boxes, as a reader needs to speak their marks.
    event = await_heard(is_focus_of(pyatspi.ROLE_CHECK_BOX), "a check-list row after Down")
    row = None
    if event:
        row = find_row(event[2])
    if row is not None:
        s = states(row)
        say("Down: row '%s', %s" % (row.name, "checked" if s.contains(pyatspi.STATE_CHECKED)
                                     else "not checked"))
    if row is not None:
        x, y, width, height = row.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        checked_before = states(row).contains(pyatspi.STATE_CHECKED)
        # The check box stands at the row's left end.
        subprocess.run(["xdotool", "mousemove", "--sync", str(x + height // 2 + 2),
                        str(y + height // 2), "click", "1"], check=True)
        event = await_heard(lambda e: e[0].startswith("object:state-changed:checked")
                            and e[1] == pyatspi.ROLE_CHECK_BOX, "a checked state after the click")
        if event:
            say("click on its check box: row '%s' %s" % (event[2], "checked" if event[3] else "unchecked"))
            if event[2] != row.name or bool(event[3]) == checked_before:
                fail("the click did not change the mark of '%s'" % row.name)
    key("Escape")
    event = await_heard(is_focus_of(pyatspi.ROLE_COMBO_BOX), "the combo after Escape")
    if event:
        say("Escape: combo '%s'" % event[2])
    return 1 if failures else 0


_rows_seen = {}


def find_row(name):
    """The list row last heard with this name (rows are looked up by event, never by a walk)."""
    return _rows_seen.get(name)


def on_row_event(event):
    try:
        if event.source.getRole() in (pyatspi.ROLE_LIST_ITEM, pyatspi.ROLE_CHECK_BOX):
            _rows_seen[event.source.name] = event.source
    except Exception:
        pass


if __name__ == "__main__":
    pyatspi.Registry.registerEventListener(on_row_event, "object:state-changed:focused")
    sys.exit(main())
