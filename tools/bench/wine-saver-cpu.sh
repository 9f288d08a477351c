#!/usr/bin/env bash
# End-to-end cost of the screensaver under Wine: the processor time of `SCR /s` playing the sample movie
# full screen over 30 s, on a 1920x1080 and a 3840x2160 virtual display, beside a blank full-screen
# window's in the same run (the least any full-screen program costs there).
#   wine-saver-cpu.sh SCR BLANK_EXE [SECONDS] [more SCR files to compare, e.g. an older build]
# The screensaver extracts its movie only when the file is not there yet; the sample movie is put at
# that path first, so any build of the stub plays the sample.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
scr=${1:?usage: wine-saver-cpu.sh SCR BLANK_EXE [SECONDS] [SCR...]}
blank=${2:?blank window program}
seconds=${3:-30}
shift 3 2>/dev/null || shift $#
others=("$@")
WINE=/usr/lib/wine/wine64
export WINEDEBUG=-all WINEARCH=win64 WINEDLLOVERRIDES="mscoree,mshtml="
template=${BRV_WINE_TEMPLATE:-${XDG_CACHE_HOME:-$HOME/.cache}/brivanta}/wineprefix-template
[ -f "$template/.ready" ] || { echo "no prepared Wine prefix at $template: run the Windows tests once" >&2; exit 1; }
work=$(mktemp -d)
xvfb_pid=""
cleanup() {
  [ -n "${WINEPREFIX:-}" ] && wineserver -k </dev/null >/dev/null 2>&1 || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
ticks=$(getconf CLK_TCK)

cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat" 2>/dev/null || echo 0; }

# Share of one core that `program args` takes over $seconds, after 4 s to start up.
measure() {
  "$WINE" "$@" </dev/null >/dev/null 2>&1 &
  local pid=$!
  sleep 4
  local t0 c0 t1 c1
  t0=$(date +%s.%N); c0=$(cpu_ticks "$pid")
  sleep "$seconds"
  t1=$(date +%s.%N); c1=$(cpu_ticks "$pid")
  local state
  state=$(awk '{print $3}' "/proc/$pid/stat" 2>/dev/null || echo gone)
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  awk -v c="$((c1 - c0))" -v hz="$ticks" -v t0="$t0" -v t1="$t1" 'BEGIN { printf "%.1f%%", 100 * c / hz / (t1 - t0) }'
  case $state in Z|X|gone) printf ' (ended before the time was up)' ;; esac
}

for size in 1920x1080 3840x2160; do
  for n in $(seq 120 250); do
    [ -e /tmp/.X$n-lock ] || [ -e /tmp/.X11-unix/X$n ] || break
  done
  Xvfb :$n -screen 0 "${size}x24" -nolisten tcp </dev/null >/dev/null 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 1 100); do [ -e /tmp/.X11-unix/X$n ] && break; sleep 0.1; done
  export DISPLAY=:$n WINEPREFIX=$work/prefix-$size
  cp -a "$template" "$WINEPREFIX"
  wineserver -p </dev/null >/dev/null 2>&1
  temp=$(ls -d "$WINEPREFIX"/drive_c/users/*/Temp 2>/dev/null | grep -v Public | head -1)
  [ -n "$temp" ] || temp=$WINEPREFIX/drive_c/users/$(whoami)/Temp
  mkdir -p "$temp"
  cp "$root/samples/sample/movie.swf" "$temp/$(cat "$root/brvsaver/res/swfmainname.bin").SWF"
  line="$size: blank window $(measure "$blank")"
  line+=", $scr $(measure "$scr" /s)"
  for other in "${others[@]}"; do line+=", $other $(measure "$other" /s)"; done
  echo "$line (of one core, over ${seconds} s)"
  wineserver -k </dev/null >/dev/null 2>&1 || true
  kill "$xvfb_pid" 2>/dev/null || true
  wait "$xvfb_pid" 2>/dev/null || true
  xvfb_pid=""
done
