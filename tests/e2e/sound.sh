# A sound server of the test's own for the end-to-end tests: PulseAudio in a temporary
# directory, a null sink as its only device, no system or user configuration. Sourced after
# lib.sh; the server is ended by its pid when the test ends, and checked to be gone.

SOUND_DIR="$E2E_WORK/sound"
SOUND_PID=""
SOUND_ADDRESS="unix:$SOUND_DIR/native"

# start_sound_server: 0 when the server answers; otherwise prints why and returns 1.
start_sound_server() {
  command -v pulseaudio >/dev/null && command -v pactl >/dev/null && command -v parec >/dev/null || {
    echo "the PulseAudio server and its utilities are not installed"
    return 1
  }
  mkdir -p "$SOUND_DIR/home" "$SOUND_DIR/runtime" "$SOUND_DIR/state"
  chmod 700 "$SOUND_DIR/runtime"
  cat > "$SOUND_DIR/server.pa" <<EOC
load-module module-null-sink sink_name=quill_null
load-module module-native-protocol-unix auth-anonymous=1 socket=$SOUND_DIR/native
set-default-sink quill_null
EOC
  echo "autospawn = no" > "$SOUND_DIR/client.conf"
  env -i PATH=/usr/bin:/bin HOME="$SOUND_DIR/home" XDG_RUNTIME_DIR="$SOUND_DIR/runtime" \
    PULSE_RUNTIME_PATH="$SOUND_DIR/runtime/pulse" PULSE_STATE_PATH="$SOUND_DIR/state" \
    pulseaudio -n --daemonize=no --exit-idle-time=-1 --use-pid-file=no --realtime=no \
    --high-priority=no --log-target=stderr -F "$SOUND_DIR/server.pa" \
    > "$SOUND_DIR/server.log" 2>&1 &
  SOUND_PID=$!
  local n
  for n in $(seq 1 200); do  # up to ten seconds on a busy machine
    if sound_pactl info 2>/dev/null | grep -q 'Default Sink: quill_null'; then return 0; fi
    kill -0 "$SOUND_PID" 2>/dev/null || break
    sleep 0.05
  done
  echo "the PulseAudio server did not start: $(cat "$SOUND_DIR/server.log")"
  stop_sound_server
  return 1
}

sound_pactl() {
  PULSE_SERVER="$SOUND_ADDRESS" PULSE_CLIENTCONFIG="$SOUND_DIR/client.conf" HOME="$SOUND_DIR/home" pactl "$@"
}

freeze_sound_server() { kill -STOP "$SOUND_PID"; }
thaw_sound_server() { kill -CONT "$SOUND_PID"; }

# stop_sound_server: ends the server by its pid; fails the test if it does not go.
stop_sound_server() {
  [ -n "$SOUND_PID" ] || return 0
  kill -CONT "$SOUND_PID" 2>/dev/null || true
  kill "$SOUND_PID" 2>/dev/null || true
  local n
  for n in $(seq 1 100); do
    kill -0 "$SOUND_PID" 2>/dev/null || break
    sleep 0.05
  done
  if kill -0 "$SOUND_PID" 2>/dev/null; then
    kill -KILL "$SOUND_PID" 2>/dev/null || true
    sleep 0.2
  fi
  wait "$SOUND_PID" 2>/dev/null || true
  if kill -0 "$SOUND_PID" 2>/dev/null; then
    SOUND_PID=""
    echo "FAIL: the sound server did not end" >&2
    return 1
  fi
  SOUND_PID=""
}

# record_peak SECONDS: the largest sample value the null sink plays meanwhile (16-bit mono).
record_peak() {
  local raw="$SOUND_DIR/recorded.raw" pid
  PULSE_CLIENTCONFIG="$SOUND_DIR/client.conf" HOME="$SOUND_DIR/home" \
    parec --server="$SOUND_ADDRESS" --device=quill_null.monitor --raw --format=s16le \
    --rate=22050 --channels=1 > "$raw" &
  pid=$!
  sleep "$1"
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  kill -0 "$pid" 2>/dev/null && fail "parec did not end"
  od -An -v -td2 -w2 "$raw" | awk '{ v = $1 < 0 ? -$1 : $1; if (v > m) m = v } END { print m + 0 }'
}

# The music setting of the program's copy: byte 10 of the settings record, 22,128 bytes
# before the end of the file.
set_music_on() {
  local size
  size=$(stat -c %s "$QUILL")
  printf "\\$(printf '%03o' "$1")" | dd of="$QUILL" bs=1 seek=$((size - 22128 + 10)) conv=notrunc status=none
}
