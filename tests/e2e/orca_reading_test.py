"""How orca_drive.py reads Orca's debug log and how orca-check judges a click from it, on the
logs of real clicks (orca-logs/, taken from rounds on a loaded machine):

    click-plain-press-taken    plain QComboBoxes; Orca handled the press after the program had
                               focused the combo, took it as its focus untold, and said nothing
    click-gallery-press-taken  the gallery, the same: only "Text unselected." (the read-only
                               combo losing its selection) is said
    click-gallery-press-unseen the gallery; Orca never got the press, and says the combo's name

    python3 orca_reading_test.py
"""

import importlib.machinery
import os
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import orca_drive  # noqa: E402

check = importlib.machinery.SourceFileLoader("orca_check", os.path.join(HERE, "orca-check")).load_module()

CLICK = "click into the free-text combo"
FREE_COMBO = "combo box | " + check.FREE
FREE_SAID = check.said(check.FREE, "editable combo box")
CLICK_PATTERNS = [FREE_SAID]
FREE_NAMED = "Свободен текст, филтър по съдържание editable combo box."


def read_log(name, chunk):
    """Feeds a fixture to orca_drive's reader `chunk` bytes at a time, as Orca writes it."""
    with open(os.path.join(HERE, "orca-logs", name + ".log"), "rb") as fixture:
        data = fixture.read()
    with tempfile.NamedTemporaryFile() as growing:
        log = orca_drive.Log(growing.name)
        for start in range(0, len(data), chunk):
            growing.write(data[start:start + chunk])
            growing.flush()
            log.read()
        return {"said": log.heard(0), "took_focus": log.took_focus()}


class LogReading(unittest.TestCase):
    ROWS = [
        # name, fixture, what Orca said, the focus Orca took untold
        ("plain, press taken", "click-plain-press-taken", [], FREE_COMBO),
        ("gallery, press taken", "click-gallery-press-taken", ["Text unselected."], FREE_COMBO),
        ("gallery, press unseen", "click-gallery-press-unseen",
         ["Text unselected.", FREE_NAMED], None),
    ]

    def test_rows(self):
        for name, fixture, said, took_focus in self.ROWS:
            # Whole, and in pieces that cut lines, utterances and the press's block apart.
            for chunk in (1 << 20, 97):
                with self.subTest(name, chunk=chunk):
                    heard = read_log(fixture, chunk)
                    self.assertEqual(heard["said"], said)
                    self.assertEqual(heard["took_focus"], took_focus)


class ClickJudging(unittest.TestCase):
    ROWS = [
        # name, step, what was heard, taken as silent, a failure expected
        ("said", CLICK, {"said": [FREE_NAMED], "took_focus": None}, False, False),
        ("said although Orca took the focus untold", CLICK,
         {"said": ["Text unselected.", FREE_NAMED], "took_focus": FREE_COMBO}, False, False),
        ("untold, on the combo", CLICK, {"said": ["Text unselected."], "took_focus": FREE_COMBO}, True, False),
        ("untold, on another combo", CLICK,
         {"said": [], "took_focus": "combo box | " + check.FIXED}, True, True),
        ("untold, on the edit inside", CLICK, {"said": [], "took_focus": "text | "}, True, True),
        # Nothing said and no focus taken: the words are judged, and they are missing.
        ("nothing at all", CLICK, {"said": [], "took_focus": None}, False, False),
        # Only a click's words may give way to where Orca's focus went.
        ("a key step", "Tab into the free-text combo", {"said": [], "took_focus": FREE_COMBO}, False, False),
    ]

    def test_rows(self):
        for name, step, heard, silent, fails in self.ROWS:
            with self.subTest(name):
                failures = []
                self.assertEqual(check.silent_click(step, heard, CLICK_PATTERNS, failures, "x"), silent)
                self.assertEqual(bool(failures), fails, failures)

    def test_fixtures(self):
        # The logs as read, judged: each click counts as heard, by its words or by Orca's focus.
        for fixture in ("click-plain-press-taken", "click-gallery-press-taken", "click-gallery-press-unseen"):
            with self.subTest(fixture):
                heard = read_log(fixture, 1 << 20)
                failures = []
                silent = check.silent_click(CLICK, heard, CLICK_PATTERNS, failures, "x")
                self.assertEqual(failures, [])
                if not silent:
                    self.assertTrue(check.matches(FREE_SAID, heard["said"]), heard)


if __name__ == "__main__":
    unittest.main()
