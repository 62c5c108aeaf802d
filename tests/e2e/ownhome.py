"""Folders of their own for the processes of the end-to-end tests: HOME and the XDG folders in a
folder given, so that what a process writes for its user (sockets, caches, settings) never
reaches the user's own home. Run as a script, it runs a command with such folders in a fresh
temporary folder, removed when the command ends: the session bus a scenario script runs under,
the accessibility bus that bus starts and the script itself.

    ownhome.py -- command [arguments ...]
"""

import os
import shutil
import subprocess
import sys
import tempfile


def own_home(home):
    """The environment of HOME and the XDG folders under home, which this makes."""
    for sub in ("", ".config", ".local/share", ".cache", "runtime"):
        os.makedirs(os.path.join(home, sub), exist_ok=True)
    os.chmod(os.path.join(home, "runtime"), 0o700)
    return {
        "HOME": home,
        "XDG_CONFIG_HOME": os.path.join(home, ".config"),
        "XDG_DATA_HOME": os.path.join(home, ".local/share"),
        "XDG_CACHE_HOME": os.path.join(home, ".cache"),
        "XDG_RUNTIME_DIR": os.path.join(home, "runtime"),
    }


def main():
    if len(sys.argv) < 3 or sys.argv[1] != "--":
        sys.exit(__doc__)
    home = tempfile.mkdtemp(prefix="e2e-home-")
    try:
        code = subprocess.call(sys.argv[2:], env=dict(os.environ, **own_home(home)))
    finally:
        shutil.rmtree(home, ignore_errors=True)
    sys.exit(code)


if __name__ == "__main__":
    main()
