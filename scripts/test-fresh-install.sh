#!/usr/bin/env bash
# Installs the Debian package on a clean Debian 12 as a user would, with apt
# from Debian's archive only, and checks that it works there: kvcodes runs,
# the man pages, completion and a font with Chinese glyphs are in place, and
# kvlearn starts under Xvfb until its main window shows.
#
# Usage (as root: it runs debootstrap and chroot):
#   scripts/package.sh
#   scripts/test-fresh-install.sh [PACKAGE.deb]
# The clean root is made once with debootstrap (minbase, about 3 minutes) and
# kept in ~/.cache/kvlearn-fresh/base; every run installs into a fresh copy
# of it, which is removed afterwards. KV_FRESH_SCREENSHOT=FILE.png saves what
# the screen shows once the main window is up.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ "$(id -u)" -ne 0 ]; then
    echo "run as root: debootstrap and chroot need it"
    exit 2
fi
deb=$(realpath "${1:-$(ls -t build/package/packages/kvlearn_*.deb 2>/dev/null | head -n 1)}")
[ -f "$deb" ] || { echo "no package: run scripts/package.sh first"; exit 2; }

started=$(date +%s)
elapsed() { echo $(($(date +%s) - started)); }
step() { echo "== [$(elapsed) s] $*"; }

# Debian's archive as this machine's apt reaches it.
mirror=$(grep -h -m1 -oE '^URIs: *\S+' /etc/apt/sources.list.d/*.sources 2>/dev/null |
    grep -v security | head -n 1 | awk '{ print $2 }') || true
[ -n "$mirror" ] || mirror=$(grep -h -m1 -oE '^deb +\S+' /etc/apt/sources.list 2>/dev/null |
    grep -v security | head -n 1 | awk '{ print $2 }') || true
mirror=${mirror:-http://deb.debian.org/debian}
security=$(grep -h -oE '(^URIs: *|^deb +)\S*security\S*' /etc/apt/sources.list.d/*.sources \
    /etc/apt/sources.list 2>/dev/null | head -n 1 | awk '{ print $2 }') || true
security=${security:-http://deb.debian.org/debian-security}

cache=${XDG_CACHE_HOME:-$HOME/.cache}/kvlearn-fresh
base=$cache/base
if [ ! -f "$base/.kvlearn-base-ok" ]; then
    command -v debootstrap >/dev/null || apt-get install -y debootstrap
    step "making the clean Debian 12 root with debootstrap from $mirror"
    rm -rf "$base" "$base.tmp"
    mkdir -p "$cache"
    debootstrap --variant=minbase bookworm "$base.tmp" "$mirror" >"$cache/debootstrap.log" 2>&1 ||
        { echo "debootstrap failed: see $cache/debootstrap.log"; exit 2; }
    mv "$base.tmp" "$base"
    touch "$base/.kvlearn-base-ok"
fi

work=$(mktemp -d "$cache/run.XXXXXX")
root=$work/root
cleanup() {
    for mount in dev/pts dev proc sys; do
        umount -l "$root/$mount" 2>/dev/null || true
    done
    rm -rf "$work"
}
trap cleanup EXIT
step "copying the clean root"
cp -a "$base" "$root"
# The archive as a newly installed Debian 12 has it: release, updates, security.
cat >"$root/etc/apt/sources.list" <<SOURCES
deb $mirror bookworm main
deb $mirror bookworm-updates main
deb $security bookworm-security main
SOURCES
cp /etc/resolv.conf "$root/etc/resolv.conf" 2>/dev/null || true
cp "$deb" "$root/tmp/"
mount -t proc proc "$root/proc"
mount -t sysfs sys "$root/sys"
mount --bind /dev "$root/dev"
mount --bind /dev/pts "$root/dev/pts"

in_root() {
    chroot "$root" /usr/bin/env -i HOME=/root LANG=C.UTF-8 TERM=dumb \
        PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
        DEBIAN_FRONTEND=noninteractive /bin/bash -euo pipefail -c "$1"
}

step "apt-get install ./$(basename "$deb")"
in_root "apt-get update -q >/dev/null
         apt-get install -y -q /tmp/$(basename "$deb") >/tmp/apt.log
         grep -E '^[0-9]+ upgraded, [0-9]+ newly installed' /tmp/apt.log"
installed_at=$(elapsed)

step "kvcodes"
in_root 'kvcodes --version
         capture=$(kvcodes synth nec 4 8 | kvcodes capture-text)
         echo "kvcodes synth nec 4 8 | kvcodes capture-text: $capture"
         [ -n "$capture" ]'

step "what the package brought besides the programs"
in_root 'kvlearn --version
         for page in kvcodes kvlearn; do
             test -s /usr/share/man/man1/$page.1.gz && echo "man page $page(1): $(zcat /usr/share/man/man1/$page.1.gz | wc -l) lines"
         done
         # bash-completion (which the package recommends) finds the completion.
         completion=$(bash -c ". /usr/share/bash-completion/bash_completion
                               _completion_loader kvcodes
                               complete -p kvcodes")
         echo "bash-completion loads: $completion"
         [[ $completion == *_kvcodes* ]]
         font=$(fc-match -f "%{family}" "sans-serif:lang=zh-cn")
         echo "font for Chinese text: $font"
         fc-list :lang=zh-cn family | grep -q . || { echo "no font with Chinese glyphs"; exit 1; }
         # Every library the programs and the Qt platform plugin load is there
         # before anything else (Xvfb below) is installed.
         for binary in /usr/bin/kvcodes /usr/libexec/kvlearn/kvlearn \
             /usr/lib/x86_64-linux-gnu/qt6/plugins/platforms/libqxcb.so; do
             if ldd "$binary" | grep "not found"; then
                 echo "$binary: libraries missing"
                 exit 1
             fi
         done
         echo "every library of kvcodes, kvlearn and the X11 platform plugin is installed"'

step "kvlearn under Xvfb (the test installs xvfb and xdotool)"
in_root 'apt-get install -y -q --no-install-recommends xvfb xauth xdotool >/tmp/apt-x.log
         mkdir -p /tmp/screen
         Xvfb :99 -screen 0 2200x1100x24 -fbdir /tmp/screen -nolisten tcp 2>/tmp/xvfb.log &
         xvfb=$!
         export DISPLAY=:99
         for i in $(seq 50); do xdotool getmouselocation >/dev/null 2>&1 && break; sleep 0.1; done
         start=$(date +%s%N)
         kvlearn >/tmp/kvlearn.log 2>&1 &
         kvlearn=$!
         shown=
         for i in $(seq 600); do
             if xdotool search --onlyvisible --name "^自学习\$" >/dev/null 2>&1; then
                 shown=$(( ($(date +%s%N) - start) / 1000000 ))
                 break
             fi
             kill -0 $kvlearn 2>/dev/null || break
             sleep 0.1
         done
         if [ -z "$shown" ]; then
             echo "the main window did not show; kvlearn said:"
             cat /tmp/kvlearn.log
             exit 1
         fi
         echo "main window 自学习 shown ${shown} ms after kvlearn started"
         for title in 虚拟遥控器; do
             xdotool search --onlyvisible --name "^$title\$" >/dev/null && echo "window $title shown"
         done
         sleep 1  # let the window finish painting for the screenshot
         cp /tmp/screen/Xvfb_screen0 /tmp/screen.xwd
         kill $kvlearn
         wait $kvlearn || true
         kill $xvfb'
if [ -n "${KV_FRESH_SCREENSHOT:-}" ]; then
    convert "xwd:$root/tmp/screen.xwd" "$KV_FRESH_SCREENSHOT" && echo "screen saved in $KV_FRESH_SCREENSHOT"
fi

echo "fresh install test passed: package installed in ${installed_at} s, all checks in $(elapsed) s"
