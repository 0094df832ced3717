#!/bin/sh
# Writes the parts of the kvcodes man page that come from the program itself
# besides its --help, as a help2man include file: the NAME line (the first
# line of --help) and a SUBCOMMANDS section of every subcommand's own --help.
# Usage: kvcodes-sections.sh KVCODES OUTPUT
set -eu
kvcodes=$1
output=$2

# Text shown as it is, in roff: backslashes and hyphens escaped, no line
# starting with a control character, and the micro sign as roff's own glyph
# (man reads the page as Latin-1 unless told otherwise).
roff_verbatim() {
    sed -e 's/\\/\\e/g' -e 's/-/\\-/g' -e "s/^\\([.']\\)/\\\\\\&\\1/" -e 's/µ/\\(mc/g'
}

{
    echo '[NAME]'
    "$kvcodes" --help | sed -n '1s/^kvcodes: */kvcodes \\- /p'
    echo
    echo '[SUBCOMMANDS]'
    for subcommand in $("$kvcodes" --help | awk '/^Subcommands:/ { listed = 1; next }
                                                   listed && /^  [a-z]/ { print $1 }'); do
        echo ".SS $subcommand"
        echo '.nf'
        "$kvcodes" "$subcommand" --help | roff_verbatim
        echo '.fi'
    done
} > "$output.tmp"
mv "$output.tmp" "$output"
