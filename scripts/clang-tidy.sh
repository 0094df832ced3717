#!/usr/bin/env bash
# Runs clang-tidy with the repository's .clang-tidy over the C++ sources of the
# given folders (every folder by default) and fails on any finding. It reads
# the compile database of a configured preset, configuring it when it is not
# there yet; the desktop program's sources also need their generated moc and
# ui headers, so those are built first when app/ or tests/app is checked.
# It takes a quarter of an hour or more for the whole tree on two cores, which
# is why .ci/run does not run it.
#
# Usage: scripts/clang-tidy.sh [--preset NAME] [-j JOBS] [FOLDER...]
#   e.g. scripts/clang-tidy.sh format codestyle
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"

preset=dev
jobs=2
folders=()
while [[ $# -gt 0 ]]; do
  case "$1" in
    --preset) preset="$2"; shift 2 ;;
    -j) jobs="$2"; shift 2 ;;
    -h|--help) sed -n '2,12p' "$0"; exit 0 ;;
    *) folders+=("${1%/}"); shift ;;
  esac
done
if [[ ${#folders[@]} -eq 0 ]]; then
  folders=(format codestyle encoder inference device workflow signalplot provisioning tools app
           tests bench fuzz)
fi

tidy="$(command -v clang-tidy || command -v clang-tidy-14 || true)"
if [[ -z "$tidy" ]]; then
  echo "clang-tidy is not installed (Debian package clang-tidy; scripts/bootstrap.sh installs it)" >&2
  exit 2
fi

build="$root/build/$preset"
[[ -f "$build/compile_commands.json" ]] || cmake --preset "$preset" > /dev/null
for folder in "${folders[@]}"; do
  if [[ "$folder" == app || "$folder" == tests/app || "$folder" == tests ]]; then
    if grep -q '^KV_BUILD_APP:BOOL=ON' "$build/CMakeCache.txt"; then
      cmake --build "$build" --target kv_app_autogen -j "$jobs" > /dev/null
    fi
    break
  fi
done

# The sources of the chosen folders, as the compile database names them
# (generated sources in the build folder are not ours to check).
pattern="$(IFS='|'; echo "${folders[*]}")"
mapfile -t sources < <(python3 - "$build/compile_commands.json" "$root" "$pattern" <<'PY'
import json, re, sys
database, root, pattern = sys.argv[1:]
wanted = re.compile(r"^" + re.escape(root) + r"/(" + pattern + r")/")
seen = set()
for entry in json.load(open(database)):
    path = entry["file"]
    if wanted.match(path) and path not in seen:
        seen.add(path)
        print(path)
PY
)
if [[ ${#sources[@]} -eq 0 ]]; then
  echo "no sources of ${folders[*]} in $build/compile_commands.json" >&2
  exit 2
fi

# Headers are checked through the sources that include them, and only the
# chosen folders' own headers: not Qt's, not GoogleTest's, not generated ones.
# A target reaches the headers through its include view in the build folder
# (cmake/Targets.cmake), so that is the path the compiler gives them.
echo "clang-tidy: ${#sources[@]} sources of ${folders[*]} ($preset, $jobs at a time)"
printf '%s\0' "${sources[@]}" |
  xargs -0 -n 1 -P "$jobs" "$tidy" -p "$build" --quiet \
    --header-filter="^$root/(build/[^/]+/include-views/[^/]+/)?($pattern)/" 2> >(grep -v '^[0-9]* warnings\? generated\.$' >&2)
echo "clang-tidy: no findings"
