#!/usr/bin/env bash
# Packs build-windows/pelivo.exe for users: the installer (NSIS) and the portable zip with its
# Polish read-me, both in dist/. `package-windows.sh VERSION`
set -euo pipefail
cd "$(dirname "$0")/.."

version=${1:?version}
exe=build-windows/pelivo.exe
mkdir -p dist build-windows/package

# Notepad on older Windows needs the byte-order mark and CRLF line ends to show Polish letters.
readme=build-windows/package/CZYTAJ-MNIE.txt
{ printf '\xef\xbb\xbf'; sed 's/$/\r/' packaging/windows/CZYTAJ-MNIE.txt; } >"$readme"

makensis -V2 -INPUTCHARSET UTF8 -DVERSION="$version" -DEXE="$PWD/$exe" -DICON="$PWD/ui/pelivo.ico" \
  -DREADME="$PWD/$readme" -DOUTFILE="$PWD/dist/PelivoZastepstwa-$version-instalator.exe" packaging/windows/installer.nsi

portable=build-windows/package/PelivoZastepstwa
rm -rf "$portable"
mkdir -p "$portable"
cp "$exe" "$readme" "$portable/"
zip=$PWD/dist/PelivoZastepstwa-$version-windows.zip
rm -f "$zip"
(cd build-windows/package && cmake -E tar cf "$zip" --format=zip PelivoZastepstwa)
