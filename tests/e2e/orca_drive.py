"""Sends keys to a window one at a time and reports what Orca said after each.

Runs inside orca-listen's session. After a key, Orca is idle once it has processed the key's
release (its log marks each processed key) and then written nothing for a while: a fixed sleep
would either waste time or cut a slow answer in two.

    orca_drive.py [--click X,Y] [--max-wait S] [--quiet S] [--until FILE] LOG WINDOW STEP...

A step is a key as xdotool names it ("Tab", "ctrl+space") or a click, "click:X,Y". With --until, a
step also waits (at most --max-wait) for what it is expected to make Orca say.

Prints one block per step, in JSON Lines:
    {"step": "Tab", "latency": 0.41, "said": ["...", ...], "took_focus": null}
latency is the time from the key to Orca's first utterance after it (null if it said nothing).
took_focus is the object ("combo box | name") Orca made its focus without a word while it handled
a mouse press of the step: it does so when the program has already focused the object under the
pointer by the time Orca looks at it, and then takes the program's own focus events for old news.
How soon Orca gets to the press against how soon the program moves its focus is a race on Orca's
side, which a loaded machine decides either way, for a plain QComboBox as for any widget.
"""

import argparse
import codecs
import json
import re
import subprocess
import sys
import time

UTTERANCE = re.compile(r"SPEECH OUTPUT: '(.*?)'\s?\{'established", re.S)
RELEASE = "vvvvv PROCESS ATSPI_KEY_RELEASED_EVENT"
# Orca brackets its work on each event: between the two it may think for a while and write nothing.
OPEN = "vvvvv PROCESS"
CLOSE = "^^^^^ PROCESS"
MARKERS = (RELEASE, OPEN, CLOSE)
# Orca's handling of a press, and in it a focus taken without being told ("Notify: False").
PRESS = re.compile(r"vvvvv PROCESS OBJECT EVENT mouse:button:\d+p vvvvv(.*?)\^\^\^\^\^ PROCESS", re.S)
SILENT_FOCUS = re.compile(r"ORCA: Changing locusOfFocus from (?:None|\[.*?\]) to \[(.*?)\]\. Notify: False",
                          re.S)
# Key names Orca echoes as it hears them; they are the user's own keys, not the program's words.
ECHO = re.compile(r"^((left |right )?(shift|control|alt)|ctrl|tab|left tab|escape|return|enter|space|down|up|"
                  r"left|right|home|end|page up|page down|f\d+|menu|backspace|delete)$", re.I)


class Log:
    """Orca's debug log, read as it grows: utterances and processed keys are counted once."""

    def __init__(self, path):
        self.path = path
        self.offset = 0
        self.decoder = codecs.getincrementaldecoder("utf-8")(errors="replace")
        self.pending = ""
        self.marker_tail = ""
        self.said = []
        self.counts = dict.fromkeys(MARKERS, 0)
        # From the start of the current step, for what spans many lines (a press's handling).
        self.step_text = ""

    def read(self):
        """Reads what was added since the last call; tells whether anything was."""
        with open(self.path, "rb") as log:
            log.seek(self.offset)
            added = log.read()
        self.offset += len(added)
        text = self.decoder.decode(added)
        # A marker or an utterance cut by the end of this read is completed by the next one.
        scan = self.marker_tail + text
        for marker in MARKERS:
            self.counts[marker] += scan.count(marker)
        self.marker_tail = scan[-(max(map(len, MARKERS)) - 1):]
        self.pending += text
        self.step_text += text
        done = 0
        for m in UTTERANCE.finditer(self.pending):
            self.said.append(re.sub(r"\s*\n\s*", " ", m.group(1)).strip())
            done = m.end()
        start = self.pending.find("SPEECH OUTPUT:", done)
        self.pending = self.pending[start:] if start >= 0 else ""
        return bool(added)

    @property
    def releases(self):
        return self.counts[RELEASE]

    @property
    def busy(self):
        return self.counts[OPEN] > self.counts[CLOSE]

    def took_focus(self):
        """The object a mouse press of the current step made Orca's focus silently, or None."""
        taken = None
        for press in PRESS.finditer(self.step_text):
            for m in SILENT_FOCUS.finditer(press.group(1)):
                taken = re.sub(r"\s*\n\s*", " ", m.group(1)).strip()
        return taken

    def heard(self, since):
        """What was said after the first `since` utterances, less Orca's echo of the keys."""
        return [u for u in self.said[since:] if u and not ECHO.match(u)]


def settle(log, releases_before, max_wait, quiet, sent_at, said_before, until=()):
    """Waits until Orca processed the key, said what `until` expects and went quiet; returns the
    first utterance's latency."""
    deadline = sent_at + max_wait
    last_change = time.monotonic()
    latency = None
    while time.monotonic() < deadline:
        if log.read():
            last_change = time.monotonic()
        if latency is None and log.heard(said_before):
            latency = time.monotonic() - sent_at
        # A key is done once Orca processed it; the start and a click once something was said.
        processed = (log.releases > releases_before if releases_before is not None
                     else latency is not None)
        # The start waits longer: Orca names the window first and the focused widget after a pause.
        needed = quiet if releases_before is not None else 3 * quiet
        # On a loaded machine the program may send its events later than a quiet spell lasts.
        expected = all(any(re.search(p, u) for u in log.heard(said_before)) for p in until)
        # A focus Orca took silently from a press will not be said after all; the caller judges it.
        if releases_before is None and log.took_focus():
            processed = expected = True
        if processed and expected and not log.busy and time.monotonic() - last_change >= needed:
            break
        time.sleep(0.05)
    return latency


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("log")
    parser.add_argument("window")
    parser.add_argument("--click")
    parser.add_argument("--max-wait", type=float, default=15.0)
    parser.add_argument("--quiet", type=float, default=0.8)
    parser.add_argument("--until", help="a JSON file: for the start and each step, the patterns "
                        "(regular expressions) of what Orca is to say before the step counts as done")
    parser.add_argument("keys", nargs="*")
    args = parser.parse_args()

    log = Log(args.log)
    steps = [("start", None)]
    if args.click:
        args.keys.insert(0, "click:" + args.click)
    for key in args.keys:
        if key.startswith("click:"):
            steps.append((key, ["mousemove", "--sync"] + key[6:].split(",") + ["click", "1"]))
        else:
            steps.append((key, ["key", key]))

    until = [[]] * len(steps)
    if args.until:
        with open(args.until, encoding="utf-8") as file:
            until = json.load(file)
        if len(until) != len(steps):
            sys.exit("orca_drive.py: %d lists in %s for %d steps" % (len(until), args.until, len(steps)))

    for (name, command), expected in zip(steps, until):
        log.read()
        log.step_text = ""
        said_before = len(log.said)
        releases_before = log.releases if command and command[0] == "key" else None
        # A click is done once something was said, as the start is.
        sent_at = time.monotonic()
        if command:
            subprocess.run(["xdotool"] + command, check=True)
        latency = settle(log, releases_before, args.max_wait, args.quiet, sent_at, said_before, expected)
        said = log.heard(said_before)
        print(json.dumps({"step": name,
                          "latency": None if latency is None else round(latency, 2),
                          "said": said, "took_focus": log.took_focus()}, ensure_ascii=False), flush=True)


if __name__ == "__main__":
    sys.exit(main())
