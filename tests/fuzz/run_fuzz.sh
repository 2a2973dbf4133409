#!/usr/bin/env bash
# Fuzz the editor for a bounded time: build editor_fuzz with clang's
# libFuzzer, AddressSanitizer and UndefinedBehaviorSanitizer, then run it
# from the committed seeds.
#
#   bash tests/fuzz/run_fuzz.sh [SECONDS] [libFuzzer options...]
#
# SECONDS defaults to 60. Warnings are the normal build's business, so they
# do not stop this one. New inputs collect in $build/corpus (kept between
# runs, so longer runs build on shorter ones); a crash, an integrity failure
# or a broken state leaves its input in $build/artifacts/ and ends the run
# with an error. Replay one with: $build/editor_fuzz FILE
# (EDITOR_FUZZ_SHOW=1 prints the screen at every wait).
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
build="${BRIM_FUZZ_BUILD_DIR:-$here/build-fuzz}"
seconds="${1:-60}"
[ $# -gt 0 ] && shift

# clang and its fuzzer runtime, installed only when this machine lacks them.
have_runtime() {
  command -v clang++ >/dev/null || return 1
  local res
  res="$(clang++ -print-resource-dir 2>/dev/null)" || return 1
  compgen -G "$res/lib/linux/libclang_rt.fuzzer*.a" >/dev/null
}
if ! have_runtime; then
  echo "run_fuzz: installing clang and its runtime libraries"
  apt-get update -qq
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq clang libclang-rt-14-dev
fi

cmake -S "$here" -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DBRIM_FUZZ=ON -DBRIM_WERROR=OFF >/dev/null
cmake --build "$build" --target editor_fuzz -j "$(nproc)"

mkdir -p "$build/corpus" "$build/artifacts"
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=1"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}"
status=0
"$build/editor_fuzz" -max_total_time="$seconds" -max_len=4096 -timeout=20 -rss_limit_mb=4096 \
  -print_final_stats=1 -artifact_prefix="$build/artifacts/" "$@" \
  "$build/corpus" "$here/tests/fuzz/corpus" || status=$?
if [ "$status" -ne 0 ]; then
  echo "run_fuzz: failed; the input is in $build/artifacts/:" >&2
  ls -t "$build/artifacts/" | head -3 >&2
fi
exit "$status"
