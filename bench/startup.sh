#!/bin/sh
# Start-up cost with "Allocate XMS: Minimum" and "Maximum" side by side: the CPU time the
# program has used when its main screen is ready (the folder boxes open, the scroll bar drawn)
# and its peak resident memory (VmHWM) then. Each setting runs several times in turn in tmux at
# 80x25, without music (/NS); the medians are shown with the ratio Maximum / Minimum.
#   sh bench/startup.sh [BUILD_DIR] [RUNS]
set -eu
build=${1:-build}
runs=${2:-5}
work=$(mktemp -d)
socket="quill-startup-$$"
. "$(dirname "$0")/lib.sh"
trap bench_cleanup EXIT

# Copies of the program with the block as built, the first run done (the flag is 89,403 bytes
# from the end) and the setting (byte 1 of the settings record, 22,128 bytes from the end).
for setting in 0 1; do
  bench_program "$work/quill$setting"
  bench_setting "$work/quill$setting" 1 "$setting"
done
cp -r "$build/samples" "$work/library"

# One start: prints "CPU_MICROSECONDS PEAK_RSS_KB".
measure() {
  bench_start "$work/library" "exec env TERM=tmux-256color LANG=C.UTF-8 '$1' /NS"
  bench_wait_main_screen
  cpu=$(awk '{ printf "%d", $1 / 1000 }' /proc/"$pid"/schedstat)
  rss=$(awk '/^VmHWM:/ { print $2 }' /proc/"$pid"/status)
  echo "$cpu $rss"
  bench_stop
}

: > "$work/minimum"
: > "$work/maximum"
n=0
while [ $n -lt "$runs" ]; do
  measure "$work/quill0" >> "$work/minimum"
  measure "$work/quill1" >> "$work/maximum"
  n=$((n + 1))
done

min_cpu=$(cut -d' ' -f1 "$work/minimum" | median)
max_cpu=$(cut -d' ' -f1 "$work/maximum" | median)
min_rss=$(cut -d' ' -f2 "$work/minimum" | median)
max_rss=$(cut -d' ' -f2 "$work/maximum" | median)
awk -v c0="$min_cpu" -v c1="$max_cpu" -v r0="$min_rss" -v r1="$max_rss" -v n="$runs" 'BEGIN {
  printf "start-up to the ready main screen, median of %d runs each\n", n
  printf "                      Minimum    Maximum    Maximum / Minimum\n"
  printf "  CPU time            %6.1f ms  %6.1f ms  %.2f\n", c0 / 1000, c1 / 1000, c1 / c0
  printf "  peak resident size  %6.1f MB  %6.1f MB  %.2f\n", r0 / 1024, r1 / 1024, r1 / r0
}'
