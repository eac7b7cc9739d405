#!/bin/sh
# The program on its idle main screen with the background music playing, against a sound
# server of its own (PulseAudio with a null sink, in a temporary directory): the share of one
# core the program uses over 30 s, all its threads, beside the same with /NS (no music) in the
# same run. The server's own share is shown apart.
#   sh bench/music.sh [BUILD_DIR] [SECONDS]
set -eu
build=${1:-build}
seconds=${2:-30}
work=$(mktemp -d)
socket="quill-music-bench-$$"
. "$(dirname "$0")/lib.sh"
E2E_WORK="$work"
. "$(dirname "$0")/../tests/e2e/sound.sh"
cleanup() {
  tmux -L "$socket" kill-server 2>/dev/null || true
  stop_sound_server || true
  rm -rf "$work"
}
trap cleanup EXIT

if ! start_sound_server > "$work/why"; then
  echo "music: skipped, $(cat "$work/why")"
  exit 0
fi
export PULSE_SERVER="$SOUND_ADDRESS" PULSE_CLIENTCONFIG="$SOUND_DIR/client.conf"

# A copy of the program with its block as built, past its first run, music on (byte 10 of
# the settings record, 22,128 bytes before the end).
quill="$work/quill"
bench_program "$quill"
bench_setting "$quill" 10 1
cp -r "$build/samples" "$work/library"

# Nanoseconds on a CPU, all threads of a process.
cpu() { cat /proc/"$1"/task/*/schedstat | awk '{ ns += $1 } END { printf "%d", ns }'; }

# measure ARGUMENTS: prints "program-share server-share" in % of one core.
measure() {
  tmux -L "$socket" -f /dev/null new-session -d -x 80 -y 25 -c "$work/library" \
    "env TERM=tmux-256color LANG=C.UTF-8 PULSE_SERVER='$PULSE_SERVER' PULSE_CLIENTCONFIG='$PULSE_CLIENTCONFIG' '$quill' $*"
  sleep 5  # the opening animation is over; the sweep and the music go on
  pid=$(pgrep -f "^$quill" | head -n 1)
  [ -n "$pid" ] || { echo "the program did not start" >&2; exit 1; }
  p0=$(cpu "$pid"); s0=$(cpu "$SOUND_PID"); t0=$(date +%s.%N)
  sleep "$seconds"
  p1=$(cpu "$pid"); s1=$(cpu "$SOUND_PID"); t1=$(date +%s.%N)
  tmux -L "$socket" send-keys Escape
  n=0
  while kill -0 "$pid" 2>/dev/null; do
    n=$((n + 1))
    [ "$n" -lt 100 ] || { echo "the program did not end" >&2; exit 1; }
    sleep 0.05
  done
  tmux -L "$socket" kill-server 2>/dev/null || true
  awk -v p0="$p0" -v p1="$p1" -v s0="$s0" -v s1="$s1" -v t0="$t0" -v t1="$t1" 'BEGIN {
    e = t1 - t0; printf "%.3f %.3f %.1f", (p1 - p0) / 1e9 / e * 100, (s1 - s0) / 1e9 / e * 100, e }'
}

playing=$(measure)
silent=$(measure /NS)
echo "$playing" "$silent" | awk '{
  printf "music on the idle main screen for %.1f s (the built-in song, Sound Blaster 16)\n", $3
  printf "  CPU, the program: %.3f %% of one core playing, %.3f %% silent (/NS)\n", $1, $4
  printf "  CPU, the sound server: %.3f %% playing, %.3f %% silent\n", $2, $5
}'
