#!/bin/sh
# Runs every kvcodes example of the README as written, in a scratch folder that
# looks like the repository after a dev build: build/dev/bin is the given
# kvcodes folder, examples/ and styles/ are the repository's. Each example must
# exit 0. Usage: check-readme-examples.sh KVCODES_FOLDER
set -eu
bin=$(cd "$1" && pwd)
repo=$(cd "$(dirname "$0")/.." && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$scratch/build/dev"
ln -s "$bin" "$scratch/build/dev/bin"
ln -s "$repo/examples" "$scratch/examples"
ln -s "$repo/styles" "$scratch/styles"

# The indented lines of the README's kvcodes section that run kvcodes.
sed -n '/^## `kvcodes`/,/^## /p' "$repo/README.md" |
    sed -n 's/^    \(build\/dev\/bin\/kvcodes .*\)$/\1/p' > "$scratch/examples.txt"
count=$(wc -l < "$scratch/examples.txt")
if [ "$count" -eq 0 ]; then
    echo "no kvcodes examples found in the README" >&2
    exit 1
fi
failed=0
while IFS= read -r example; do
    if (cd "$scratch" && sh -c "$example") > "$scratch/out.txt" 2>&1 < /dev/null; then
        echo "ok: $example"
    else
        echo "FAILED (exit $?): $example" >&2
        sed 's/^/    /' "$scratch/out.txt" >&2
        failed=$((failed + 1))
    fi
done < "$scratch/examples.txt"
echo "$count examples, $failed failed"
[ "$failed" -eq 0 ]
