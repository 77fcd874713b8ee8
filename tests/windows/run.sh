#!/usr/bin/env bash
# The Windows group of `make test`: the server's HTTP tests against build-windows/pelivo.exe
# under Wine, then the installer's silent install and uninstall. Wine runs headless in a fresh
# prefix of its own, which is removed, with its wineserver, however the tests end.
set -euo pipefail
cd "$(dirname "$0")/../.."

wine=/usr/lib/wine/wine64
wineserver=/usr/lib/wine/wineserver64
export WINEPREFIX
WINEPREFIX=$(mktemp -d "${TMPDIR:-/tmp}/pelivo-wine-XXXXXX")
export WINEDEBUG=-all WINEDLLOVERRIDES=winemenubuilder.exe=d
unset DISPLAY WAYLAND_DISPLAY

finish() {
  "$wineserver" -k 2>/dev/null || true
  "$wineserver" -w 2>/dev/null || true
  rm -rf "$WINEPREFIX"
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
node --test ${PELIVO_WINDOWS_TESTS:-$(find tests/server -name '*.test.mjs' | sort) $(find tests/windows -name '*.test.mjs' | sort)}
