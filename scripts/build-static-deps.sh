#!/usr/bin/env bash
# Builds expat and libzip as static libraries from Debian's own source packages, once, into a
# cache folder: `build-static-deps.sh windows DIR` cross-builds them for the Windows program with
# MinGW-w64 (there are no MinGW packages of either), `build-static-deps.sh native DIR` for this
# system. libzip is built with Deflate only: no encryption, bzip2 or lzma, none of which a DOCX
# needs. The libraries land in DIR/<target>/ with their headers and pkg-config files; a second
# run finds them there and does nothing.
set -euo pipefail

target=${1:?windows or native}
cache=$(realpath -m "${2:?cache folder}")
root=$(cd "$(dirname "$0")/.." && pwd)
prefix=$cache/$target
jobs=$(nproc 2>/dev/null || echo 2)

[ -f "$prefix/.complete" ] && exit 0

cmake_args=(-DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" -DBUILD_SHARED_LIBS=OFF
            -DCMAKE_POSITION_INDEPENDENT_CODE=ON)
case $target in
  windows) cmake_args+=(-DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64.cmake" -DPELIVO_DEPS_PREFIX="$prefix") ;;
  native) ;;
  *) echo "build-static-deps.sh: target must be windows or native" >&2; exit 2 ;;
esac

# Debian's sources, fetched and unpacked once (apt checks them against the signed index).
src=$cache/src
mkdir -p "$src"
for package in expat libzip; do
  if ! compgen -G "$src/$package-*/CMakeLists.txt" >/dev/null && ! compgen -G "$src/$package-*/expat/CMakeLists.txt" >/dev/null; then
    # The newest version first; a mirror that lacks it (the security archive's sources are not
    # everywhere) gives way to the next.
    fetched=0
    for version in $(apt-cache showsrc "$package" | awk '/^Version:/ {print $2}' | sort -rV); do
      if (cd "$src" && apt-get source -qq "$package=$version" >/dev/null 2>&1); then fetched=1; break; fi
    done
    if [ $fetched = 0 ]; then
      echo "Nie udało się pobrać źródeł pakietu $package (apt-get source); uruchom scripts/setup-windows.sh" >&2
      exit 1
    fi
  fi
done
expat_src=$(dirname "$(compgen -G "$src/expat-*/expat/CMakeLists.txt" | head -1)")
libzip_src=$(dirname "$(compgen -G "$src/libzip-*/CMakeLists.txt" | head -1)")

# Debian's security patches test `#if XML_DTD == 1`; the CMake configuration header would leave
# XML_DTD defined but empty, so those checks would fail to compile.
sed -i 's/^#cmakedefine XML_DTD$/#cmakedefine XML_DTD 1/' "$expat_src/expat_config.h.cmake"

work=$cache/work-$target
rm -rf "$work"
mkdir -p "$work"
# Compiler chatter goes to a log, shown only when a step fails.
quietly() { "$@" >>"$work/log" 2>&1 || { tail -n 40 "$work/log" >&2; exit 1; }; }
quietly cmake -S "$expat_src" -B "$work/expat" "${cmake_args[@]}" -DEXPAT_SHARED_LIBS=OFF \
  -DEXPAT_BUILD_TOOLS=OFF -DEXPAT_BUILD_EXAMPLES=OFF -DEXPAT_BUILD_TESTS=OFF -DEXPAT_BUILD_DOCS=OFF \
  -DEXPAT_BUILD_FUZZERS=OFF
quietly cmake --build "$work/expat" -j "$jobs"
quietly cmake --install "$work/expat"

quietly cmake -S "$libzip_src" -B "$work/libzip" "${cmake_args[@]}" \
  -DENABLE_COMMONCRYPTO=OFF -DENABLE_GNUTLS=OFF -DENABLE_MBEDTLS=OFF -DENABLE_OPENSSL=OFF \
  -DENABLE_WINDOWS_CRYPTO=OFF -DENABLE_BZIP2=OFF -DENABLE_LZMA=OFF \
  -DBUILD_TOOLS=OFF -DBUILD_REGRESS=OFF -DBUILD_EXAMPLES=OFF -DBUILD_DOC=OFF
quietly cmake --build "$work/libzip" -j "$jobs"
quietly cmake --install "$work/libzip"

rm -rf "$work"
touch "$prefix/.complete"
