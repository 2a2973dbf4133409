#!/usr/bin/env bash
# Build the editor if needed, then run it with the given file and switches.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
build="$here/build"
log="$build/build.log"
mkdir -p "$build"
# Say so before a build that has work to do, rather than leave the terminal
# blank while it runs.
if [ ! -x "$build/brimlock" ]; then
  echo "run.sh: building brimlock (the first build takes about 15 seconds on 16 cores, longer on fewer) ..." >&2
elif [ -n "$(find "$here/src" "$here/data" "$here/CMakeLists.txt" -newer "$build/brimlock" -print -quit 2>/dev/null)" ]; then
  echo "run.sh: rebuilding brimlock ..." >&2
fi
if ! { [ -f "$build/CMakeCache.txt" ] || cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo; } >"$log" 2>&1 ||
   ! cmake --build "$build" --target brimlock -j "$(nproc)" >>"$log" 2>&1; then
  cat "$log" >&2
  echo "run.sh: the build failed (log above, also in $log)" >&2
  exit 1
fi
exec "$build/brimlock" "$@"
