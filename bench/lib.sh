# What the shell benchmarks share; sourced by each of them (". bench/lib.sh" beside the script).
# The caller sets `work` (its temporary directory), `socket` (its tmux server's name) and
# `build` before it starts anything.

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

# bench_program COPY: a copy of the built program with its block as built (not what runs of the
# built program have saved since) that has had its first run (the flag is 89,403 bytes from
# the end), so that it starts on the main screen with the distributed settings.
bench_program() {
  block="$build/quill.block"
  head -c -"$(stat -c %s "$block")" "$build/quill" > "$1"
  cat "$block" >> "$1"
  chmod +x "$1"
  printf '\001' | dd of="$1" bs=1 seek=$(( $(stat -c %s "$1") - 89403 )) conv=notrunc status=none
}

# bench_setting COPY BYTE VALUE: byte BYTE of the settings record (22,128 bytes from the end of
# the program) set to VALUE (0 to 255).
bench_setting() {
  printf "\\$(printf '%03o' "$3")" |
    dd of="$1" bs=1 seek=$(( $(stat -c %s "$1") - 22128 + $2 )) conv=notrunc status=none
}

# bench_start DIR COMMAND: a tmux server of its own at 80x25 running COMMAND in DIR; `server`
# is the server's pid and `pid` the pane's first process.
bench_start() {
  tmux -L "$socket" -f /dev/null new-session -d -x 80 -y 25 -c "$1" "$2"
  server=$(tmux -L "$socket" display-message -p '#{pid}')
  pid=$(tmux -L "$socket" display-message -p '#{pane_pid}')
}

# bench_wait_for PATTERN WHAT: waits until the pane shows PATTERN, looking every 5 ms; after
# 10 s says that WHAT did not come and ends the benchmark.
bench_wait_for() {
  i=0
  until tmux -L "$socket" capture-pane -p | grep -q "$1"; do
    i=$((i + 1))
    [ $i -lt 2000 ] || { echo "$2 did not come" >&2; exit 1; }
    sleep 0.005
  done
}

# Waits until the main screen is ready: the focused folder's scroll bar is drawn.
bench_wait_main_screen() { bench_wait_for '↑' "the main screen"; }

# The program first (it gives its terminal back), then the tmux server, each by its pid.
bench_stop() {
  end_pid "$pid"
  pid=""
  tmux -L "$socket" kill-server 2>/dev/null || true
  end_pid "$server"
  server=""
}

server=""
script_pid=""
pid=""

# For `trap bench_cleanup EXIT`: the program first (it gives its terminal back), then script(1)
# where it runs the program, then the tmux server, each by its pid; then the temporary files.
bench_cleanup() {
  status=0
  end_pid "$pid" || status=1
  end_pid "$script_pid" || status=1
  tmux -L "$socket" kill-server 2>/dev/null || true
  end_pid "$server" || status=1
  rm -rf "$work"
  return $status
}

# The median of the numbers on standard input, one a line.
median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
