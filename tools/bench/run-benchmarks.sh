#!/usr/bin/env bash
# Runs every benchmark program (bench_*) of a build: ./run bench passes the out folder as $1.
# Each program measures its own baseline in the same run and prints ratios against it.
set -euo pipefail
out=${1:?usage: run-benchmarks.sh OUT_FOLDER}
status=0
found=0
while IFS= read -r program; do
  found=1
  echo "== $(basename "$program")"
  "$program" || status=1
done < <(find "$out/native" "$out/build/native" -type f -name 'bench_*' -perm -u+x 2>/dev/null | sort -u)
[ "$found" = 1 ] || { echo "no benchmark programs under $out/native or $out/build/native" >&2; exit 1; }
exit $status
