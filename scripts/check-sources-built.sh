#!/usr/bin/env bash
# Fails when a C++ source file that git tracks is compiled by no target of a configured build.
# Every target names its sources in its folder's CMakeLists.txt, so a new file that was not added
# there would otherwise sit in the tree unbuilt, and its tests would silently never run.
#
# Usage: scripts/check-sources-built.sh BUILD_DIR [FOLDER...]
#   BUILD_DIR is a configured build (its compile_commands.json is read); the FOLDERs are not
#   built in its configuration (bench/ without KV_BUILD_BENCH, app/ without KV_BUILD_APP) and are
#   not checked. Exits 77 (skipped) outside a git checkout.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
if [[ $# -lt 1 || "$1" == -h || "$1" == --help ]]; then
  sed -n '2,10p' "$0"
  exit 2
fi
build="$1"
shift
database="$build/compile_commands.json"
if ! git -C "$root" rev-parse --is-inside-work-tree > /dev/null 2>&1; then
  echo "$root is not a git checkout: no list of tracked sources to compare"
  exit 77
fi
if [[ ! -f "$database" ]]; then
  echo "no compile database $database: configure the build first" >&2
  exit 2
fi

# Sources that no target builds on purpose, each with the reason (path, a tab, the reason).
left_out=""

python3 - "$database" "$root" "$left_out" "$@" \
  3< <(git -C "$root" ls-files -z -- '*.cpp') <<'PY'
import json, os, sys
database, root, left_out = sys.argv[1], sys.argv[2], sys.argv[3]
not_built_here = [folder.rstrip("/") + "/" for folder in sys.argv[4:]]
on_purpose = {line.split("\t")[0] for line in left_out.splitlines() if line.strip()}
built = set()
for entry in json.load(open(database)):
    path = os.path.normpath(os.path.join(entry.get("directory", ""), entry["file"]))
    built.add(os.path.relpath(path, root))
with os.fdopen(3) as listing:
    tracked = [path for path in listing.read().split("\0") if path]
checked = [path for path in tracked
           if path not in on_purpose and not any(path.startswith(f) for f in not_built_here)]
missing = [path for path in checked if path not in built]
for path in missing:
    folder = os.path.dirname(path) or "."
    print(path + ": built by no target; name it among the sources of its target"
          " (" + folder + "/CMakeLists.txt or the one of a folder above)")
if missing:
    sys.exit(1)
print("all %d tracked sources checked here are built" % len(checked))
PY
