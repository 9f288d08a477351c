#!/usr/bin/env bash
# The demo: brvmake builds "Sample Setup.exe" from the sample project (samples/sample), then the whole
# road runs under Wine on a virtual display, driven by our Win32 driver: the launcher (answered Yes), the
# wizard to the end, the installed screensaver full screen, its settings dialog and its removal (the
# uninstall entry, then the RunOnce command as the next logon would run it). Each stop prints what
# happened and leaves a screenshot in $1/demo/screenshots/.
# $1 = the out folder (./run demo passes it).
set -euo pipefail
out=${1:?usage: demo.sh OUT_FOLDER}
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
out=$(cd "$out" && pwd)
WINE=/usr/lib/wine/wine64
work=$out/demo
shots=$work/screenshots
state=$out/demo-state
brvmake=$out/native/brvmake
# Wine here runs 64-bit programs only, so the demo fills the x86_64 stubs; the shipping setup file is
# filled from the i686 ones (out/win32, brvmake's default) and built too, for its size.
stubs64=$out/win64
road=$out/build/win64/tests/road_test.exe
package=$work/Sample\ Setup.exe

say() { printf '== %s\n' "$*"; }
winpath() { local p=$1; printf 'Z:%s' "${p//\//\\}"; }

for f in "$brvmake" "$road" "$stubs64/brvpack.exe" "$stubs64/brvsetup.exe" "$stubs64/brvsaver.scr" \
  "$stubs64/kvuninst.exe"; do
  [ -f "$f" ] || { echo "demo: missing $f (run ./run build first)" >&2; exit 1; }
done
rm -rf "$work" && mkdir -p "$shots" "$work/filled" "$work/win32"

say "brvmake build samples/sample/sample.ini (x86_64 stubs, for Wine)"
"$brvmake" build "$root/samples/sample/sample.ini" -o "$package" --stubs "$stubs64" --keep-filled "$work/filled" |
  sed 's/^/   /'
if [ -f "$out/win32/brvsaver.scr" ]; then
  say "brvmake build samples/sample/sample.ini (i686 stubs: the setup file that ships)"
  "$brvmake" build "$root/samples/sample/sample.ini" -o "$work/win32/Sample Setup.exe" | sed 's/^/   /'
fi

say "starting a virtual display and a fresh Wine prefix"
"$root/tests/harness/wine-env.sh" setup "$state" >/dev/null
trap '"$root/tests/harness/wine-env.sh" teardown "$state" >/dev/null 2>&1 || true' EXIT
# shellcheck disable=SC1091
. "$state/env"
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="

# The road program prints each stop ("== ...") and what it saw there, and checks files and registry.
export BRV_ROAD_PACKAGE BRV_ROAD_FILLED BRV_ROAD_STUBS BRV_ROAD_SHOTS
BRV_ROAD_PACKAGE=$(winpath "$package")
BRV_ROAD_FILLED=$(winpath "$work/filled")
BRV_ROAD_STUBS=$(winpath "$stubs64")\\
BRV_ROAD_SHOTS=$(winpath "$shots")
set +e
"$WINE" "$road" --gtest_color=no --gtest_brief=1 </dev/null 2>&1 | tr -d '\r' | grep -v '^\[\|^Running main'
code=${PIPESTATUS[0]}
set -e

say "screenshots in $shots:"
ls "$shots" | sed 's/^/   /'
if [ "$code" != 0 ]; then
  say "demo FAILED: a stop did not go as it should (see above)"
  exit 1
fi
say "demo finished: package, launcher, wizard, installed screensaver, settings dialog, removal"
