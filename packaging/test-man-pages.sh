#!/bin/sh
# Renders each man page as man does and fails on any warning from groff or
# man; checks that the kvcodes page has its synopsis and a section for every
# subcommand its --help lists. Usage: test-man-pages.sh KVCODES PAGE.1.gz...
set -u
kvcodes=$1
shift
status=0
for page in "$@"; do
    warnings=$(MANWIDTH=80 LC_ALL=C.UTF-8 man --warnings=all -E UTF-8 -l "$page" 2>&1 >/dev/null)
    if [ -n "$warnings" ]; then
        echo "$page:"
        echo "$warnings"
        status=1
    fi
    case $page in
    */kvcodes.1.gz)
        text=$(MANWIDTH=80 LC_ALL=C.UTF-8 man -E UTF-8 -l "$page" 2>/dev/null)
        for heading in NAME SYNOPSIS DESCRIPTION OPTIONS SUBCOMMANDS EXAMPLES; do
            printf '%s\n' "$text" | grep -q "^$heading\$" || { echo "kvcodes(1) has no $heading"; status=1; }
        done
        for subcommand in $("$kvcodes" --help | awk '/^Subcommands:/ { listed = 1; next }
                                                       listed && /^  [a-z]/ { print $1 }'); do
            printf '%s\n' "$text" | grep -q "^   $subcommand\$" ||
                { echo "kvcodes(1) has no section for $subcommand"; status=1; }
        done
        ;;
    esac
done
[ $status -eq 0 ] && echo "$# man pages render without warnings"
exit $status
