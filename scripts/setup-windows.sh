#!/usr/bin/env bash
# Installs what the Windows program is built and tested with: the MinGW-w64 cross compiler and
# zlib, Wine, NSIS, and the tools that unpack Debian source packages, with a deb-src entry
# (setup-sources.sh) so that expat and libzip can be built from Debian's own sources.
set -euo pipefail

# Another installation may hold the package database: apt waits up to ten minutes for it.

packages=(g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 libz-mingw-w64-dev wine64 nsis dpkg-dev)
sudo=""
[ "$(id -u)" = 0 ] || sudo="sudo"

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'ok installed' || missing+=("$p")
done

update=0
[ -n "$(bash "$(dirname "$0")/setup-sources.sh")" ] && update=1
if [ ${#missing[@]} -gt 0 ] || [ $update = 1 ]; then
  $sudo apt-get -o DPkg::Lock::Timeout=600 update -qq
fi
if [ ${#missing[@]} -gt 0 ]; then
  echo "Instaluję pakiety: ${missing[*]}" >&2
  DEBIAN_FRONTEND=noninteractive $sudo apt-get -o DPkg::Lock::Timeout=600 install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi
