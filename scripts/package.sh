#!/usr/bin/env bash
# Builds the Debian package of kvlearn (optimised, installed under /usr) and
# checks that it holds everything a user's system needs from it. Prints the
# package's path last. Installs what building needs first, like run.sh.
# scripts/test-fresh-install.sh then tries it on a clean Debian 12.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/bootstrap.sh
cmake --preset package
cmake --build --preset package
rm -f build/package/packages/kvlearn_*.deb
cpack --preset package
deb=$(ls build/package/packages/kvlearn_*.deb)

# A package without its man pages or pictures would still install: refuse it.
contents=$(dpkg-deb --contents "$deb" | awk '{ print $6 }' | sed 's|^\./|/|')
missing=0
for path in /usr/bin/kvcodes /usr/bin/kvlearn /usr/libexec/kvlearn/kvlearn \
    /usr/libexec/kvlearn/QD01.csl /usr/libexec/kvlearn/studyhelp.html \
    /usr/libexec/kvlearn/{om,sm,fm,bm,dm}7315.rcc \
    /usr/share/man/man1/kvcodes.1.gz /usr/share/man/man1/kvlearn.1.gz \
    /usr/share/bash-completion/completions/kvcodes \
    /usr/share/applications/com.kvremote.kvlearn.desktop \
    /usr/share/metainfo/com.kvremote.kvlearn.metainfo.xml \
    /usr/share/icons/hicolor/128x128/apps/com.kvremote.kvlearn.png \
    /usr/share/doc/kvlearn/copyright /usr/share/doc/kvlearn/changelog.gz; do
    if ! grep -qx -- "$path" <<<"$contents"; then
        echo "missing from the package: $path"
        missing=1
    fi
done
[ $missing -eq 0 ] || exit 1
dpkg-deb --field "$deb" Package Version Architecture Depends Recommends
echo "$deb"
