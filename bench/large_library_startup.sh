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
server=""
pid=""

# Ends a process this script started, by its id, and checks that it is gone.
end_pid() {
  [ -n "$1" ] || return 0
  kill -TERM "$1" 2>/dev/null || return 0
  i=0
  while kill -0 "$1" 2>/dev/null && [ $i -lt 30 ]; do sleep 0.1; i=$((i + 1)); done
  kill -KILL "$1" 2>/dev/null || true
  sleep 0.1
  if kill -0 "$1" 2>/dev/null; then echo "process $1 did not end" >&2; return 1; fi
}
cleanup() {
  end_pid "$pid" || true
  tmux -L "$socket" kill-server 2>/dev/null || true
  end_pid "$server" || true
  rm -rf "$work"
}
trap cleanup EXIT

# A copy of the program with the block as built and its first run done (the flag is 89,403
# bytes from the end), so that it starts on the main screen.
quill="$work/quill"
block="$build/quill.block"
head -c -"$(stat -c %s "$block")" "$build/quill" > "$quill"
cat "$block" >> "$quill"
chmod +x "$quill"
printf '\001' | dd of="$quill" bs=1 seek=$(( $(stat -c %s "$quill") - 89403 )) conv=notrunc status=none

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
  tmux -L "$socket" -f /dev/null new-session -d -x 80 -y 25 -c "$1" \
    "exec env TERM=tmux-256color LANG=C.UTF-8 '$quill' /NS"
  server=$(tmux -L "$socket" display-message -p '#{pid}')
  pid=$(tmux -L "$socket" display-message -p '#{pane_pid}')
  i=0
  until tmux -L "$socket" capture-pane -p | grep -q '↑'; do
    i=$((i + 1))
    [ $i -lt 2000 ] || { echo "the main screen did not come up" >&2; exit 1; }
    sleep 0.005
  done
  cat /proc/"$pid"/task/*/schedstat | awk '{ ns += $1 } END { printf "%d\n", ns / 1000 }'
  end_pid "$pid"
  pid=""
  tmux -L "$socket" kill-server 2>/dev/null || true
  end_pid "$server"
  server=""
}

: > "$work/small.cpu"
: > "$work/large.cpu"
n=0
while [ $n -lt "$runs" ]; do
  measure "$work/small" >> "$work/small.cpu"
  measure "$work/large" >> "$work/large.cpu"
  n=$((n + 1))
done

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
small=$(median < "$work/small.cpu")
large=$(median < "$work/large.cpu")
awk -v s="$small" -v l="$large" -v n="$runs" 'BEGIN {
  printf "start-up to the first drawn main screen, CPU time, median of %d runs each\n", n
  printf "     10 packets  %6.1f ms\n", s / 1000
  printf "  1,000 packets  %6.1f ms  (%.2f x the 10-packet start; goal: at most 2 x and under 50 ms)\n", l / 1000, l / s
}'
