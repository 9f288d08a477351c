#!/usr/bin/env bash
# Runs the script suite in a build (default: the sanitizer build ./run test makes) and writes the
# cases failing now into expectations.tsv. Crashes, hangs and sanitizer reports are never listed:
# the suite keeps failing until they are mended.
#   tests/script-suite/regenerate-expectations.sh [BUILD_DIR]
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
build=${1:-$here/../../${BRV_OUT:-out}/build/native-check}
[ -f "$build/CTestTestfile.cmake" ] || { echo "no build at $build (run ./run test first)" >&2; exit 1; }
cmake --build "$build" --target script_suite_test
# The shards fail while the list is out of date; their rows are what counts here.
ctest --test-dir "$build" -R '^script_suite_' -E logic -j "${BRV_JOBS:-$(nproc)}" >/dev/null || true
new=$build/script-suite/expectations-now.tsv
[ -s "$new" ] || { echo "the suite wrote no $new" >&2; exit 1; }
cp "$new" "$here/expectations.tsv"
sed -n '/^| area/,/^| all/p' "$build/script-suite/report.md"
errors=$(grep -cE '^\| [^|]+ \| [^|]+ \| error \|' "$build/script-suite/report.md" || true)
if [ "$errors" != 0 ]; then
  echo "$errors cases crash, hang or trip a sanitizer; see $build/script-suite/report.md" >&2
  exit 1
fi
