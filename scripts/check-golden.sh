#!/usr/bin/env bash
# Compares, capture by capture, what kvcodes makes of the public corpus (the capture text's hash
# and the key record) with the golden file, byte for byte. Skips (exit 77) when the corpus is not
# on this machine. Usage: check-golden.sh KVCODES STYLE_LIBRARY [--update]
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
kvcodes="$1"
styles="$2"
# The corpus sits beside the checkout; a git worktree finds it beside its main checkout.
corpus="${KV_CORPUS:-$here/../shared/corpus/real-public.jsonl.gz}"
if [[ -z "${KV_CORPUS:-}" && ! -r "$corpus" ]]; then
  common="$(git -C "$here" rev-parse --path-format=absolute --git-common-dir 2>/dev/null || true)"
  [[ -n "$common" ]] && corpus="$(dirname "$(dirname "$common")")/shared/corpus/real-public.jsonl.gz"
fi
golden="$here/tests/golden/corpus-records.tsv.gz"
if [[ ! -r "$corpus" ]]; then
  echo "no corpus at $corpus (set KV_CORPUS): skipped"
  exit 77
fi
actual="$(mktemp)"
trap 'rm -f "$actual"' EXIT
"$kvcodes" eval --styles "$styles" --golden "$corpus" > "$actual"
if [[ "${3:-}" == "--update" ]]; then
  gzip -9 -n -c "$actual" > "$golden"
  echo "golden file updated: $(wc -l < "$actual") captures"
  exit 0
fi
if ! diff <(gzip -dc "$golden") "$actual" > "$actual.diff"; then
  echo "differs from the golden file in $(grep -c '^>' "$actual.diff") captures; first ones:"
  head -20 "$actual.diff"
  rm -f "$actual.diff"
  exit 1
fi
rm -f "$actual.diff"
echo "$(wc -l < "$actual") captures identical to the golden file"
