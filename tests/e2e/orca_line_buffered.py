"""Runs Orca with its debug log written line by line.

Orca opens the log with the default block buffer, so the log lags what Orca has done by up to a
buffer's worth; orca_drive.py must see each utterance and each finished event when it happens.

    orca_line_buffered.py ORCA-ARGUMENTS...   (among them --debug-file FILE)
"""

import builtins
import runpy
import sys

ORCA = "/usr/bin/orca"

_open = builtins.open


def _open_line_buffered(file, mode="r", *args, **kwargs):
    if "w" in mode and "b" not in mode and not args and "buffering" not in kwargs:
        kwargs["buffering"] = 1
    return _open(file, mode, *args, **kwargs)


builtins.open = _open_line_buffered
sys.argv = [ORCA] + sys.argv[1:]
runpy.run_path(ORCA, run_name="__main__")
