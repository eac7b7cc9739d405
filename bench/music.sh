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
server_pid=""
cleanup() {
  tmux -L "$socket" kill-server 2>/dev/null || true
  if [ -n "$server_pid" ]; then
    kill "$server_pid" 2>/dev/null || true
    wait "$server_pid" 2>/dev/null || true
    if kill -0 "$server_pid" 2>/dev/null; then echo "the sound server did not end" >&2; fi
  fi
  rm -rf "$work"
}
trap cleanup EXIT

if ! command -v pulseaudio >/dev/null || ! command -v pactl >/dev/null; then
  echo "music: skipped, the PulseAudio server is not installed"
  exit 0
fi
sound="$work/sound"
mkdir -p "$sound/home" "$sound/runtime" "$sound/state"
chmod 700 "$sound/runtime"
cat > "$sound/server.pa" <<EOC
load-module module-null-sink sink_name=quill_null
load-module module-native-protocol-unix auth-anonymous=1 socket=$sound/native
set-default-sink quill_null
EOC
echo "autospawn = no" > "$sound/client.conf"
env -i PATH=/usr/bin:/bin HOME="$sound/home" XDG_RUNTIME_DIR="$sound/runtime" \
  PULSE_RUNTIME_PATH="$sound/runtime/pulse" PULSE_STATE_PATH="$sound/state" \
  pulseaudio -n --daemonize=no --exit-idle-time=-1 --use-pid-file=no --realtime=no \
  --high-priority=no -F "$sound/server.pa" > "$sound/server.log" 2>&1 &
server_pid=$!
export PULSE_SERVER="unix:$sound/native" PULSE_CLIENTCONFIG="$sound/client.conf"
n=0
until pactl info >/dev/null 2>&1; do
  n=$((n + 1))
  [ "$n" -lt 100 ] || { echo "music: skipped, the sound server did not start" >&2; exit 0; }
  sleep 0.05
done

# A copy of the program with its block as built, past its first run, music on (byte 10 of
# the settings record, 22,128 bytes before the end).
quill="$work/quill"
block="$build/quill.block"
head -c -"$(stat -c %s "$block")" "$build/quill" > "$quill"
cat "$block" >> "$quill"
chmod +x "$quill"
size=$(stat -c %s "$quill")
printf '\001' | dd of="$quill" bs=1 seek=$((size - 89403)) conv=notrunc status=none
printf '\001' | dd of="$quill" bs=1 seek=$((size - 22128 + 10)) conv=notrunc status=none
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
  p0=$(cpu "$pid"); s0=$(cpu "$server_pid"); t0=$(date +%s.%N)
  sleep "$seconds"
  p1=$(cpu "$pid"); s1=$(cpu "$server_pid"); t1=$(date +%s.%N)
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
