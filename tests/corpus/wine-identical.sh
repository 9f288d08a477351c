#!/usr/bin/env bash
# Renders corpus movies with the native swfrender and with swfrender.exe under Wine and checks that
# the pixels are identical. Usage: wine-identical.sh NATIVE_SWFRENDER SWFRENDER_EXE WINE_RUN CORPUS_DIR [CASE...]
# WINE_RUN runs a Windows program (e.g. a build's wine-run, with its environment set up).
set -euo pipefail
native=$1 exe=$2 winerun=$3 corpus=$4
shift 4
cases=("$@")
if [ ${#cases[@]} -eq 0 ]; then
  cases=(from_shumway__acid__acid-blend visual__simple_shapes__gradients__focal_radial from_shumway__acid__acid-bitmap-fill)
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
for c in "${cases[@]}"; do
  for q in high low; do
    "$native" "$corpus/$c/movie.swf" --frame 3 --size 640x480 --quality $q -o "$work/native.png"
    (cd "$work" && cp "$corpus/$c/movie.swf" movie.swf && "$winerun" "$exe" movie.swf --frame 3 --size 640x480 --quality $q -o wine.png)
    diff=$(compare -metric AE "$work/native.png" "$work/wine.png" null: 2>&1 || true)
    echo "$c ($q): $diff pixels differ"
    [ "$diff" = "0" ] || status=1
  done
done
exit $status
