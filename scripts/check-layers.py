#!/usr/bin/env python3
"""Checks that the build keeps the layers apart: a core folder's sources can include the headers
of the layers below it and cannot include those of any other layer, nor Qt's.

Usage: scripts/check-layers.py BUILD_DIR

For every core folder it compiles, with the flags the build gives that folder's sources (from
BUILD_DIR/compile_commands.json), a one-line source including a header of each other core folder
and <QString>, and expects exactly the includes the table below allows to compile. A folder that
may be used but cannot be, or one that must not be but can, is reported. The allowed includes are
the controls: they show that a refused include was refused for its folder, not for a broken
command.
"""

import json
import os
import shlex
import subprocess
import sys
import tempfile

# What each core folder may include besides itself: the layers below it, directly or through them.
MAY_USE = {
    "format": set(),
    "codestyle": {"format"},
    "encoder": {"codestyle", "format"},
    "inference": {"encoder", "codestyle", "format"},
    "device": {"format"},
    "workflow": {"inference", "encoder", "codestyle", "device", "format"},
    "signalplot": {"codestyle", "format"},
    "provisioning": {"workflow", "inference", "encoder", "codestyle", "device", "format"},
}
# Layers no core folder may include.
ABOVE_THE_CORE = ["app"]


def main():
    if len(sys.argv) != 2:
        print(__doc__.strip())
        return 2
    build = os.path.abspath(sys.argv[1])
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    try:
        with open(os.path.join(build, "compile_commands.json"), encoding="utf-8") as database:
            entries = json.load(database)
    except OSError as error:
        print(f"no compile database in {build} ({error.strerror}): configure the build first")
        return 2

    def command_of(folder):
        """The compile command of the first source of FOLDER, without its input and output."""
        for entry in entries:
            path = os.path.relpath(os.path.join(entry["directory"], entry["file"]), root)
            if os.path.dirname(path) == folder:
                words = shlex.split(entry["command"])
                kept = []
                skip = False
                for word in words:
                    if skip:
                        skip = False
                    elif word in ("-o", "-c"):
                        skip = True
                    else:
                        kept.append(word)
                return kept
        return None

    def header_of(folder):
        """One header of FOLDER, by its path from the repository's root."""
        headers = sorted(name for name in os.listdir(os.path.join(root, folder))
                         if name.endswith(".h"))
        return f"{folder}/{headers[0]}" if headers else None

    failures = []
    checked = 0
    with tempfile.TemporaryDirectory(prefix="kv-layers-") as scratch:
        def compiles(command, include):
            # Compiled in an empty folder, so that only the include folders of the command count.
            result = subprocess.run(command + ["-fsyntax-only", "-x", "c++", "-"],
                                    input=f"#include {include}\n", text=True, cwd=scratch,
                                    capture_output=True, check=False)
            return result.returncode == 0, result.stderr

        for folder, may_use in MAY_USE.items():
            command = command_of(folder)
            if command is None:
                failures.append(f"{folder}: no source of it in the compile database")
                continue
            for other in list(MAY_USE) + ABOVE_THE_CORE:
                if other == folder:
                    continue
                header = header_of(other)
                if header is None:
                    failures.append(f"{other}: no header to include")
                    continue
                allowed = other in may_use
                ok, errors = compiles(command, f'"{header}"')
                checked += 1
                if allowed and not ok:
                    failures.append(f"{folder}/ cannot include {header}, which it may use:\n"
                                    + errors.strip())
                elif not allowed and ok:
                    failures.append(f"{folder}/ can include {header}, a layer it must not use")
            ok, _ = compiles(command, "<QString>")
            checked += 1
            if ok:
                failures.append(f"{folder}/ can include <QString>: the core must not see Qt")

        # The control for Qt: the desktop program's sources do see it, when it is built.
        app = command_of("app")
        if app is not None:
            ok, errors = compiles(app, "<QString>")
            checked += 1
            if not ok:
                failures.append("app/ cannot include <QString>:\n" + errors.strip())

    for failure in failures:
        print(failure)
    if failures:
        return 1
    print(f"layers kept apart: {checked} includes compiled or refused as the layers say")
    return 0


if __name__ == "__main__":
    sys.exit(main())
