#!/usr/bin/env bash
# Test environment for the Windows programs: one Xvfb display and one fresh Wine prefix per test run.
#   wine-env.sh setup STATE_DIR       start Xvfb, copy a fresh prefix, start a persistent wineserver
#   wine-env.sh setup-dual STATE_DIR  the same with two monitors side by side: a Xephyr nested in the
#                                     Xvfb, 1280x800 (primary) at 0,0 and 1024x768 at 1280,0 (Xvfb
#                                     alone cannot offset its screens, and Wine sees one monitor when
#                                     RANDR is on); the root is painted red, so that a screenshot
#                                     shows any area that no window covers
#   wine-env.sh set-dpi STATE_DIR DPI the environment's scaling: LogPixels (pixels per inch) under
#                                     HKCU\Control Panel\Desktop, which Wine reads when its server starts,
#                                     so the server is restarted (programs still running end with it)
#   wine-env.sh teardown STATE_DIR    stop them
# STATE_DIR/env holds DISPLAY and WINEPREFIX for wine-run. The prepared prefix template is made once per
# machine (wineboot takes 10-20 s; a copy takes about one).
set -euo pipefail
cmd=${1:?setup or teardown}
state=${2:?state dir}
WINE=/usr/lib/wine/wine64
template_root=${BRV_WINE_TEMPLATE:-${XDG_CACHE_HOME:-$HOME/.cache}/brivanta}
template=$template_root/wineprefix-template
export WINEDEBUG=-all WINEARCH=win64 WINEDLLOVERRIDES="mscoree,mshtml="

# start_server PIDFILE COMMAND...: runs the X server COMMAND on the first free display number (given
# as its first argument) and prints that display.
start_server() {
  local pidfile=$1 n
  shift
  # Test environments set up at once (ctest runs fixtures in parallel) must not both take the same
  # free number: the choice and the server's start are made under one lock, held until its socket exists.
  exec 8>/tmp/brivanta-x-display.lock
  flock 8
  for n in $(seq 91 250); do
    [ -e /tmp/.X$n-lock ] || [ -e /tmp/.X11-unix/X$n ] && continue
    "$1" :$n "${@:2}" </dev/null >"$pidfile.log" 2>&1 8>&- &
    echo $! >"$pidfile"
    for _ in $(seq 1 100); do
      [ -e /tmp/.X11-unix/X$n ] && { flock -u 8; echo ":$n"; return 0; }
      kill -0 "$(cat "$pidfile")" 2>/dev/null || break
      sleep 0.1
    done
  done
  flock -u 8
  echo "no free X display" >&2
  return 1
}

start_xvfb() { start_server "$state/xvfb.pid" Xvfb -screen 0 1280x800x24 -nolisten tcp; }

start_dual() {
  local outer
  outer=$(start_server "$state/xvfb.pid" Xvfb -screen 0 2560x1024x24 -nolisten tcp)
  DISPLAY=$outer start_server "$state/xephyr.pid" Xephyr +xinerama -extension RANDR -screen 1280x800+0+0 \
    -screen 1024x768+1280+0 -nolisten tcp
}

make_template() {
  mkdir -p "$template_root"
  exec 9>"$template_root/template.lock"
  flock 9
  if [ ! -f "$template/.ready" ]; then
    rm -rf "$template"
    WINEPREFIX=$template wineboot -i </dev/null >"$template_root/wineboot.log" 2>&1 || true
    WINEPREFIX=$template $WINE reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f </dev/null >/dev/null 2>&1
    WINEPREFIX=$template $WINE reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f \
      </dev/null >/dev/null 2>&1
    WINEPREFIX=$template wineserver -w
    [ -d "$template/drive_c/windows" ] || { echo "wineboot failed, see $template_root/wineboot.log" >&2; exit 1; }
    touch "$template/.ready"
  fi
  flock -u 9
}

case $cmd in
setup | setup-dual)
  "$0" teardown "$state" >/dev/null 2>&1 || true
  mkdir -p "$state"
  if [ "$cmd" = setup-dual ]; then
    display=$(start_dual)
    DISPLAY=$display xsetroot -solid red </dev/null >/dev/null 2>&1 || true
  else
    display=$(start_xvfb)
  fi
  export DISPLAY=$display
  make_template
  rm -rf "$state/prefix"
  cp -a "$template" "$state/prefix"
  printf 'export DISPLAY=%s\nexport WINEPREFIX=%s\n' "$display" "$state/prefix" >"$state/env"
  WINEPREFIX=$state/prefix wineserver -p </dev/null >/dev/null 2>&1
  # First program start brings up the services; do it here so no test pays for it.
  WINEPREFIX=$state/prefix $WINE cmd /c exit 0 </dev/null >/dev/null 2>&1 || true
  echo "wine test environment ready on $display"
  ;;
set-dpi)
  dpi=${3:?pixels per inch}
  # shellcheck disable=SC1091
  . "$state/env"
  export DISPLAY WINEPREFIX
  $WINE reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi" /f </dev/null >/dev/null 2>&1
  wineserver -k </dev/null >/dev/null 2>&1 || true
  wineserver -w </dev/null >/dev/null 2>&1 || true
  wineserver -p </dev/null >/dev/null 2>&1
  $WINE cmd /c exit 0 </dev/null >/dev/null 2>&1 || true
  echo "wine test environment at $dpi pixels per inch"
  ;;
teardown)
  if [ -f "$state/env" ]; then
    # shellcheck disable=SC1091
    . "$state/env"
    wineserver -k </dev/null >/dev/null 2>&1 || true
  fi
  for server in xephyr xvfb; do
    if [ -f "$state/$server.pid" ]; then
      kill "$(cat "$state/$server.pid")" 2>/dev/null || true
      rm -f "$state/$server.pid"
    fi
  done
  rm -f "$state/env"
  ;;
*)
  echo "usage: $0 setup|setup-dual|teardown STATE_DIR, or set-dpi STATE_DIR DPI" >&2
  exit 2
  ;;
esac
