#!/usr/bin/env bash
# Adds a deb-src entry for Debian's own mirrors when the system has none, so that expat and
# libzip can be built from Debian's sources (scripts/build-static-deps.sh). Prints "updated" when
# it added one: apt's index must then be refreshed before `apt-get source`.
set -euo pipefail

sudo=""
[ "$(id -u)" = 0 ] || sudo="sudo"

# Debian's source packages are fetched from the same mirrors as the binary ones; apt checks them
# against the signed index like any package.
if ! grep -rqsE '^(Types:.*deb-src|deb-src )' /etc/apt/sources.list /etc/apt/sources.list.d/; then
  . /etc/os-release
  echo "Dodaję źródła pakietów Debiana (deb-src)" >&2
  $sudo tee /etc/apt/sources.list.d/pelivo-deb-src.sources >/dev/null <<SOURCES
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: ${VERSION_CODENAME} ${VERSION_CODENAME}-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg

Types: deb-src
URIs: http://deb.debian.org/debian-security
Suites: ${VERSION_CODENAME}-security
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SOURCES
  echo updated
fi
