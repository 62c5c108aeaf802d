"""Runs a command on a virtual display of its own, as xvfb-run does, but without racing for a
display number: Xvfb picks a free one and tells it (-displayfd), so suites running beside each
other on one machine never share a display or lose it when another ends.

    ondisplay.py WIDTHxHEIGHT -- command [arguments ...]
"""

import os
import subprocess
import sys


def main():
    if len(sys.argv) < 4 or sys.argv[2] != "--":
        sys.exit(__doc__)
    read, write = os.pipe()
    server = subprocess.Popen(
        ["Xvfb", "-displayfd", str(write), "-screen", "0", sys.argv[1] + "x24", "-nolisten", "tcp",
         # A server that resets when its last client leaves refuses the next one meanwhile: the
         # display check's own connection or a program's start would race the reset.
         "-noreset"],
        pass_fds=[write], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write)
    with os.fdopen(read) as told:
        number = told.readline().strip()
    code = 1
    try:
        if not number:
            sys.exit("the virtual display did not start")
        code = subprocess.call(sys.argv[3:], env=dict(os.environ, DISPLAY=":" + number))
    finally:
        server.terminate()
        try:
            server.wait(5)
        except subprocess.TimeoutExpired:
            server.kill()
    sys.exit(code)


if __name__ == "__main__":
    main()
