#!/bin/sh
# The idle program on the main screen, with the light-bar sweep running: the share of one core
# it uses over 30 s, and the bytes it writes to the terminal per sweep step (one step per clock
# tick, 18.2065 a second). Runs the built program in tmux through script(1), which records
# every byte the program writes.
#   sh bench/idle.sh [BUILD_DIR] [SECONDS]
set -eu
build=${1:-build}
seconds=${2:-30}
work=$(mktemp -d)
. "$(dirname "$0")/lib.sh"
# A copy of the program that starts on the main screen with the distributed settings.
quill="$work/quill"
bench_program "$quill"
socket="quill-bench-$$"
trap bench_cleanup EXIT

cp -r "$build/samples" "$work/library"
bench_start "$work/library" \
  "exec env TERM=tmux-256color LANG=C.UTF-8 script -qfc '$quill' '$work/out.log'"
script_pid=$pid
pid=""
sleep 5  # the opening animation is over; only the sweep moves

# The program is script's child.
pid=$(pgrep -P "$script_pid" -f "$quill" | head -n 1 || true)
[ -n "$pid" ] || pid=$(pgrep -f "^$quill" | head -n 1 || true)
[ -n "$pid" ] || { echo "the program did not start" >&2; exit 1; }
# Nanoseconds on a CPU, all threads.
cpu() { cat /proc/"$pid"/task/*/schedstat | awk '{ ns += $1 } END { printf "%d", ns }'; }

cpu0=$(cpu); bytes0=$(stat -c %s "$work/out.log"); t0=$(date +%s.%N)
sleep "$seconds"
cpu1=$(cpu); bytes1=$(stat -c %s "$work/out.log"); t1=$(date +%s.%N)

awk -v c0="$cpu0" -v c1="$cpu1" -v b0="$bytes0" -v b1="$bytes1" -v t0="$t0" -v t1="$t1" 'BEGIN {
  elapsed = t1 - t0
  steps = elapsed * 18.2065
  printf "idle on the main screen for %.1f s\n", elapsed
  printf "  CPU: %.3f %% of one core (%.1f ms)\n", (c1 - c0) / 1e9 / elapsed * 100, (c1 - c0) / 1e6
  printf "  output: %d bytes, %.1f bytes per sweep step (%.0f steps)\n", b1 - b0, (b1 - b0) / steps, steps
}'
# Esc ends the program on the main screen; cleanup makes sure of it and of the rest.
tmux -L "$socket" send-keys Escape
i=0
while kill -0 "$pid" 2>/dev/null && [ $i -lt 30 ]; do sleep 0.1; i=$((i + 1)); done
