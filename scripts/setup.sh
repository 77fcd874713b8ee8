#!/usr/bin/env bash
# Installs whatever the build and the tests need and is not on this machine yet.
# Debian packages first (with sudo when not root), then the npm packages of the lockfile.
set -euo pipefail
cd "$(dirname "$0")/.."

need_tests=0
need_bench=0
[ "${1:-}" = "--tests" ] && need_tests=1
[ "${1:-}" = "--bench" ] && need_bench=1

# dpkg-dev and a deb-src entry: expat and libzip are built from Debian's sources without what
# the program never uses (scripts/build-static-deps.sh); Debian's libzip stays the fallback.
packages=(g++ make cmake pkg-config libboost-dev rapidjson-dev libexpat1-dev libzip-dev zlib1g-dev libgtest-dev dpkg-dev)
command -v node >/dev/null 2>&1 || packages+=(nodejs)
command -v npm >/dev/null 2>&1 || packages+=(npm)
if [ $need_tests = 1 ]; then
  packages+=(chromium python3-docx fonts-dejavu-core unzip libxml2-utils)
  # The fuzz targets: clang, and the runtimes of libFuzzer and the sanitizers (not pulled in by
  # clang itself without its recommended packages).
  packages+=(clang libclang-rt-14-dev)
fi

# The benchmarks compare the server's static files with nginx's.
[ $need_bench = 1 ] && packages+=(nginx)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'ok installed' || missing+=("$p")
done
sudo=""
[ "$(id -u)" = 0 ] || sudo="sudo"
update=0
[ -n "$(bash scripts/setup-sources.sh)" ] && update=1
if [ ${#missing[@]} -gt 0 ] || [ $update = 1 ]; then
  $sudo apt-get -o DPkg::Lock::Timeout=600 update -qq
fi
if [ ${#missing[@]} -gt 0 ]; then
  echo "Instaluję pakiety: ${missing[*]}" >&2
  DEBIAN_FRONTEND=noninteractive $sudo apt-get -o DPkg::Lock::Timeout=600 install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

# npm packages exactly as the lockfile pins them; skipped when already in place.
if [ ! -d node_modules ] || [ package-lock.json -nt node_modules/.package-lock.json ]; then
  npm ci --no-audit --no-fund --loglevel=error
fi
