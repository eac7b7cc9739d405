#!/bin/sh
# Runs fuzz targets of a fuzz build, each for the given seconds, one after the other, on the
# corpus they keep in the build directory (seeded by quill_fuzz_seeds and the help and
# driver sources). Prints libFuzzer's final figures of each; fails when a target finds a fault,
# with its log and the input that broke it under BUILD/fuzz-artifacts.
#
#   sh fuzz/run.sh BUILD SECONDS [TARGET...]     (all *_fuzzer targets when none are named)
set -eu
build=$1
seconds=$2
shift 2
root=$(cd "$(dirname "$0")/.." && pwd)

seeds=$build/fuzz-seeds
"$build/fuzz/quill_fuzz_seeds" "$seeds"
cp "$root/data/help.txt" "$root/data/drivers.txt" "$seeds/appended_block_fuzzer/"
mkdir -p "$build/fuzz-artifacts" "$build/fuzz-logs"

if [ $# -eq 0 ]; then
  set -- $(cd "$build/fuzz" && ls -- *_fuzzer)
fi

status=0
for target in "$@"; do
  corpus=$build/fuzz-corpus/$target
  log=$build/fuzz-logs/$target.log
  mkdir -p "$corpus" "$seeds/$target"
  echo "== $target: $seconds s"
  if "$build/fuzz/$target" -max_total_time="$seconds" -timeout=10 -print_final_stats=1 \
      -artifact_prefix="$build/fuzz-artifacts/$target-" "$corpus" "$seeds/$target" \
      >"$log" 2>&1; then
    grep -E '^#[0-9]+[[:space:]]+DONE|^stat::(number_of_executed_units|average_exec_per_sec|new_units_added|peak_rss_mb)' "$log" || true
  else
    status=1
    tail -n 40 "$log"
    echo "== $target found a fault (log: $log)"
  fi
done
exit $status
