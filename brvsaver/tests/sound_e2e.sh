#!/usr/bin/env bash
# The screensaver's sound under Wine, end to end:
#   1. no audio device: the movie plays full screen, no error box, a key ends it (exit code 0);
#   2. a device (a PulseAudio server of our own with a null sink, recorded from its monitor): the
#      movie's tone is heard, a key ends the saver, and the sound stops with it;
#   3. a saver whose author set `sound = off` stays silent;
#   4. the preview, with the device there, stays silent;
#   5. the device goes away while the movie plays (the sound server is killed): the movie plays
#      on silently, no error box, a key ends it (exit code 0).
# Usage: sound_e2e.sh TESTS_DIR WINE_RUN BRVDRIVE_EXE
set -euo pipefail
tests=$1 wine_run=$2 drive=$3
saver=$tests/t_sound.scr
work=$(mktemp -d)
pulse_pid="" parec_pid="" saver_pid="" host_pid=""
cleanup() {
  for p in $saver_pid $host_pid $parec_pid; do kill "$p" 2>/dev/null || true; done
  [ -n "$pulse_pid" ] && kill "$pulse_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# Polls `check` every 0.2 s for up to `seconds`.
poll() {
  local seconds=$1; shift
  local i
  for i in $(seq 1 $((seconds * 5))); do
    "$@" && return 0
    sleep 0.2
  done
  return 1
}
drive() { "$wine_run" "$drive" "$@" </dev/null 2>/dev/null; }
gone() { ! kill -0 "$1" 2>/dev/null; }

# Loudest sample of the recording's last `seconds` (0 while too short).
loudest() {
  python3 - "$work/rec.raw" "$1" <<'PY'
import struct, sys
data = open(sys.argv[1], "rb").read()
tail = int(float(sys.argv[2]) * 44100) * 4
data = data[-tail:] if len(data) >= tail else b""
samples = struct.unpack("<%dh" % (len(data) // 2), data[: len(data) // 2 * 2])
print(max((abs(s) for s in samples), default=0))
PY
}
loud() { [ "$(loudest "$1")" -gt 4000 ]; }
silent() { [ -s "$work/rec.raw" ] && [ "$(stat -c %s "$work/rec.raw")" -gt $(( $1 * 44100 * 4 )) ] && [ "$(loudest "$1")" -lt 100 ]; }

run_saver() {  # PULSE_SERVER value, then saver arguments
  PULSE_SERVER=$1 "$wine_run" "$saver" "${@:2}" </dev/null >"$work/saver.log" 2>&1 &
  saver_pid=$!
}

end_saver_with_key() {
  drive wait-window --title frmMain --timeout 15000 >/dev/null || fail "no full-screen window"
  # The movie runs a while; no message box comes up.
  if drive msgbox --timeout 2000 >"$work/box.txt"; then fail "an error box: $(cat "$work/box.txt")"; fi
  drive keys --key 16 >/dev/null
  poll 15 gone "$saver_pid" || fail "the saver did not end on a key"
  wait "$saver_pid" || fail "the saver ended with exit code $?"
  saver_pid=""
}

echo "== no audio device"
run_saver "unix:$work/no-such-server" /s
end_saver_with_key

echo "== a PulseAudio null sink"
export XDG_RUNTIME_DIR=$work/xdg
mkdir -m 700 "$XDG_RUNTIME_DIR"
pulseaudio -n --daemonize=no --exit-idle-time=-1 --disallow-exit -L module-native-protocol-unix \
  -L "module-null-sink sink_name=nul" </dev/null >"$work/pulse.log" 2>&1 &
pulse_pid=$!
poll 10 test -S "$XDG_RUNTIME_DIR/pulse/native" || fail "PulseAudio did not start: $(cat "$work/pulse.log")"
server=unix:$XDG_RUNTIME_DIR/pulse/native
parec --server="$server" -d nul.monitor --format=s16le --rate=44100 --channels=2 >>"$work/rec.raw" &  # appends: truncating starts afresh
parec_pid=$!
run_saver "$server" /s
poll 20 loud 0.5 || fail "the tone was never heard"
echo "heard: loudest sample $(loudest 0.5)"
end_saver_with_key
# What is recorded from now on is silence: the sound ended with the window.
: >"$work/rec.raw"
poll 10 silent 1 || fail "sound after the saver closed (loudest $(loudest 1))"

echo "== the author turned the sound off"
: >"$work/rec.raw"
saver=$tests/t_sound_off.scr
run_saver "$server" /s
drive wait-window --title frmMain --timeout 15000 >/dev/null || fail "no full-screen window"
: >"$work/rec.raw"
poll 10 silent 3 || fail "sound though the author turned it off (loudest $(loudest 3))"
end_saver_with_key
saver=$tests/t_sound.scr

echo "== the preview stays silent"
PULSE_SERVER=$server "$wine_run" notepad </dev/null >/dev/null 2>&1 &
host_pid=$!
host=$(drive wait-window --class Notepad --timeout 15000 | awk '{print $1}') || fail "no host window"
: >"$work/rec.raw"
run_saver "$server" /p "$((16#${host#0x}))"
poll 15 sh -c "'$wine_run' '$drive' controls --hwnd '${host#0x}' 2>/dev/null | grep -q frmPreview" ||
  fail "no preview in the host window"
: >"$work/rec.raw"
poll 10 silent 3 || fail "the preview played sound (loudest $(loudest 3))"
kill "$host_pid" 2>/dev/null || true
host_pid=""

echo "== the device goes away while the movie plays"
: >"$work/rec.raw"
run_saver "$server" /s
poll 20 loud 0.5 || fail "the tone was never heard"
kill -9 "$pulse_pid" "$parec_pid"
wait "$pulse_pid" "$parec_pid" 2>/dev/null || true
pulse_pid="" parec_pid=""
# The movie's box slides on: each time, a later picture of the screen differs from the last one.
moved() {
  drive screenshot --out "$work/after.bmp" >/dev/null && ! cmp -s "$work/before.bmp" "$work/after.bmp"
}
for round in 1 2 3 4; do
  drive screenshot --out "$work/before.bmp" >/dev/null || fail "no screenshot"
  poll 15 moved || fail "the movie stopped when the device went away (check $round)"
done
end_saver_with_key
echo "sound e2e: all cases passed"
