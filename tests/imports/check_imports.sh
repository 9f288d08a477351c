#!/usr/bin/env bash
# The Windows programs import only DLLs every Windows has: anything else (zlib1.dll, a C++ runtime)
# would be missing on the machines they are installed on. Wine ships some such DLLs, so running the
# programs under Wine does not show it.
#   check_imports.sh OBJDUMP PROGRAM...
set -euo pipefail
objdump=$1
shift
allowed=" advapi32.dll comctl32.dll comdlg32.dll gdi32.dll kernel32.dll msvcrt.dll ole32.dll oleaut32.dll shell32.dll user32.dll winmm.dll msacm32.dll version.dll shlwapi.dll "
status=0
for program in "$@"; do
  for dll in $("$objdump" -p "$program" | awk '/DLL Name:/ {print tolower($3)}'); do
    if [[ $allowed != *" $dll "* ]]; then
      echo "$program imports $dll, which Windows does not ship" >&2
      status=1
    fi
  done
done
exit $status
