#!/bin/sh
# Start-up with a small and a large library side by side: the CPU time the program has used
# when its first main screen is drawn (the folder boxes open, the focused folder's scroll bar
# drawn), with 10 and with 1,000 packets of three snippets each in BASICS. The two libraries
# are made here in a temporary directory; the starts alternate in tmux at 80x25 and the
# medians are shown with their ratio. The program starts with /NS: the music's set-up and
# playing cost the same with any library and would only blur the comparison.
#   sh bench/large_library_startup.sh [BUILD_DIR] [RUNS]
set -eu
build=${1:-build}
runs=${2:-7}
work=$(mktemp -d)
socket="quill-library-startup-$$"
. "$(dirname "$0")/lib.sh"
trap bench_cleanup EXIT

# A copy of the program that starts on the main screen.
quill="$work/quill"
bench_program "$quill"

# library DIR COUNT: COUNT packets P0001.. made of the sample packet AI (three snippets).
library() {
  mkdir -p "$1"
  n=1
  while [ $n -le "$2" ]; do
    name=$(printf 'P%04d' "$n")
    cp "$build/samples/AI.YEW" "$1/$name.YEW"
    cp "$build/samples/AI.IDX" "$1/$name.IDX"
    n=$((n + 1))
  done
}
library "$work/small" 10
library "$work/large" 1000

# One start in DIR: prints the CPU microseconds of all the program's threads.
measure() {
  bench_start "$1" "exec env TERM=tmux-256color LANG=C.UTF-8 '$quill' /NS"
  bench_wait_main_screen
  cat /proc/"$pid"/task/*/schedstat | awk '{ ns += $1 } END { printf "%d\n", ns / 1000 }'
  bench_stop
}

: > "$work/small.cpu"
: > "$work/large.cpu"
n=0
while [ $n -lt "$runs" ]; do
  measure "$work/small" >> "$work/small.cpu"
  measure "$work/large" >> "$work/large.cpu"
  n=$((n + 1))
done

small=$(median < "$work/small.cpu")
large=$(median < "$work/large.cpu")
awk -v s="$small" -v l="$large" -v n="$runs" 'BEGIN {
  printf "start-up to the first drawn main screen, CPU time, median of %d runs each\n", n
  printf "     10 packets  %6.1f ms\n", s / 1000
  printf "  1,000 packets  %6.1f ms  (%.2f x the 10-packet start; goal: at most 2 x and under 50 ms)\n", l / 1000, l / s
}'
