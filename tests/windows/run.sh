#!/usr/bin/env bash
# The Windows group of `make test`: the server's HTTP tests against build-windows/pelivo.exe
# under Wine, then the installer's silent install and uninstall. Wine runs headless in a fresh
# prefix with a home folder of its own (Wine links the user's Desktop and Documents to the home
# folder), both removed, with the prefix's wineserver, however the tests end.
set -euo pipefail
cd "$(dirname "$0")/../.."

wine=/usr/lib/wine/wine64
wineserver=/usr/lib/wine/wineserver64
scratch=$(mktemp -d "${TMPDIR:-/tmp}/pelivo-wine-XXXXXX")
export WINEPREFIX=$scratch/prefix HOME=$scratch/home
export WINEDEBUG=-all WINEDLLOVERRIDES=winemenubuilder.exe=d
unset DISPLAY WAYLAND_DISPLAY
mkdir -p "$HOME" "$WINEPREFIX"

finish() {
  "$wineserver" -k 2>/dev/null || true
  "$wineserver" -w 2>/dev/null || true
  # Wine processes that lost their server (seen on a very busy machine) do not end with it; they
  # are found by this run's own prefix in their environment, this shell excepted.
  for environ in /proc/[0-9]*/environ; do
    pid=${environ#/proc/}; pid=${pid%/environ}
    [ "$pid" = $$ ] && continue
    grep -qzx "WINEPREFIX=$WINEPREFIX" "$environ" 2>/dev/null && kill -9 "$pid" 2>/dev/null
  done
  rm -rf "$scratch"
}
trap finish EXIT

# One wineserver for the whole run, so each start of the program does not wait for a new one.
"$wineserver" -p
"$wine" wineboot --init >/dev/null 2>&1
# Wine rebuilds LOCALAPPDATA and APPDATA from these values when its server starts; without them
# the tests' own values reach the program.
for name in LOCALAPPDATA APPDATA; do
  "$wine" reg delete 'HKCU\Volatile Environment' /v "$name" /f >/dev/null 2>&1 || true
done

export PELIVO_TARGET=windows
# PELIVO_WINDOWS_TESTS="file ..." runs only those files, for work on one of them.
if [ -n "${PELIVO_WINDOWS_TESTS:-}" ]; then
  node --test $PELIVO_WINDOWS_TESTS
  exit
fi
node --test $(find tests/server -name '*.test.mjs' | sort)
# Alone, after the others: the installer stops every pelivo.exe of the prefix.
node --test tests/windows/installer.test.mjs
