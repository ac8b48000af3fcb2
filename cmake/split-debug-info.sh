#!/bin/sh
# split-debug-info.sh OBJCOPY PROGRAM: moves PROGRAM's debug sections and
# symbols into PROGRAM.debug beside it and links that file by .gnu_debuglink
# (its name, without a folder, and its CRC).
set -eu
objcopy=$1
cd "$(dirname "$2")"
program=$(basename "$2")
# objcopy stamps the PE header with the time, or with SOURCE_DATE_EPOCH: no
# time, as the linker leaves it (cmake/WindowsReproducible.cmake).
export SOURCE_DATE_EPOCH=0
rm -f "$program.debug"
"$objcopy" --only-keep-debug "$program" "$program.debug"
"$objcopy" --strip-all --add-gnu-debuglink="$program.debug" "$program"
