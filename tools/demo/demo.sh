#!/usr/bin/env bash
# The demo: build a setup package around the demo installer with brvmake pack, run it under Wine on a
# virtual display, answer its question with brvdrive, take screenshots and say what happened.
# $1 = the out folder (./run demo passes it). Screenshots go to $1/demo/screenshots/.
set -euo pipefail
out=${1:?usage: demo.sh OUT_FOLDER}
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
WINE=/usr/lib/wine/wine64
name="Brivanta Demo"
work=$out/demo
shots=$work/screenshots
state=$out/demo-state
launcher=$out/win64/brvpack.exe   # Wine runs the x86_64 build here; out/win32 holds the shipping i686 one
installer=$out/build/win64/demo/demo_installer.exe
drive=$out/win64/brvdrive.exe
package=$work/BrivantaDemoSetup.exe

say() { printf '== %s\n' "$*"; }
winpath() { local p; p=$(cd "$(dirname "$1")" && pwd)/$(basename "$1"); printf 'Z:%s' "${p//\//\\}"; }
drive() { "$WINE" "$drive" "$@" </dev/null; }

for f in "$launcher" "$installer" "$drive" "$out/native/brvmake"; do
  [ -f "$f" ] || { echo "demo: missing $f (run ./run build first)" >&2; exit 1; }
done
rm -rf "$shots" && mkdir -p "$shots"

say "packing $(basename "$installer") into $(basename "$package") with brvmake pack"
"$out/native/brvmake" pack --name "$name" --installer "$installer" -o "$package" --launcher "$launcher"

say "starting a virtual display and a fresh Wine prefix"
"$root/tests/harness/wine-env.sh" setup "$state" >/dev/null
trap '"$root/tests/harness/wine-env.sh" teardown "$state" >/dev/null 2>&1 || true' EXIT
# shellcheck disable=SC1091
. "$state/env"
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
temp_dir=$WINEPREFIX/drive_c/users/${USER:-$(id -un)}/Temp
[ -d "$temp_dir" ] || temp_dir=$(find "$WINEPREFIX/drive_c/users" -maxdepth 2 -type d -name Temp | head -n1)
rm -f "$temp_dir/~setup.exe"

say "running the package"
"$WINE" "$(winpath "$package")" </dev/null >/dev/null 2>&1 &
package_pid=$!

drive msgbox --title "$name Setup" --timeout 30000 | sed 's/^/   /'
drive screenshot --out "$(winpath "$shots/1-question.png")"
drive msgbox --title "$name Setup" --timeout 5000 --press "&Yes" >/dev/null
say "answered Yes"

set +e
wait "$package_pid"
code=$?
set -e
say "the launcher ended with exit code $code"

drive msgbox --title "Brivanta Demo Installer" --timeout 30000 | sed 's/^/   /'
drive screenshot --out "$(winpath "$shots/2-installer-started.png")"
drive msgbox --title "Brivanta Demo Installer" --timeout 5000 --press "OK" >/dev/null

if cmp -s "$installer" "$temp_dir/~setup.exe"; then
  say "~setup.exe in the temporary directory is byte for byte the packed installer"
else
  say "~setup.exe differs from the packed installer"; code=1
fi
say "screenshots: $shots"
ls "$shots" | sed 's/^/   /'
[ "$code" = 0 ] && say "demo finished: question answered, installer extracted and started" || exit 1
