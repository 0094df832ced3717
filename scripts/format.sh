#!/usr/bin/env bash
# Formats every C++ file git tracks with the repository's .clang-format, or,
# with --check, changes nothing and fails naming each file that is not
# formatted (what .ci/run does).
# Usage: scripts/format.sh [--check]
set -euo pipefail
cd "$(dirname "$0")/.."

format="$(command -v clang-format || command -v clang-format-14 || true)"
if [[ -z "$format" ]]; then
  echo "clang-format is not installed (Debian package clang-format; scripts/bootstrap.sh installs it)" >&2
  exit 2
fi

mapfile -d '' -t files < <(git ls-files -z -- '*.h' '*.hpp' '*.cpp' '*.cc')
if [[ "${1:-}" == "--check" ]]; then
  "$format" --dry-run -Werror "${files[@]}"
  echo "clang-format: ${#files[@]} files formatted"
else
  "$format" -i "${files[@]}"
fi
