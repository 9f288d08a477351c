#!/usr/bin/env bash
# Runs one test program under Wine once per scaling of a table, in one test environment:
#   each-dpi.sh STATE_DIR WINE_RUN "96 120 144 192" PROGRAM [ARGS...]
# Before each run the environment is set to that many pixels per inch (wine-env.sh set-dpi) and the
# program learns it from BRV_TEST_DPI. Fails when any run fails; every run is made.
set -uo pipefail
state=${1:?state dir}
run=${2:?wine-run}
dpis=${3:?pixels per inch}
shift 3
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
status=0
for dpi in $dpis; do
  "$here/wine-env.sh" set-dpi "$state" "$dpi" || { status=1; continue; }
  echo "== $dpi pixels per inch"
  BRV_TEST_DPI=$dpi "$run" "$@" || status=1
done
exit $status
