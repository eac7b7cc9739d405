# Shared steps of the end-to-end tests: the built program in a real terminal (tmux), driven
# with send-keys and read with capture-pane. Each test has a tmux server of its own.
set -eu

: "${QUILL:?the path of the built program}"
: "${QUILL_SAMPLES:?the built sample library}"

E2E_SOCKET="quill-e2e-$$"
E2E_WORK=$(mktemp -d)

# Each test runs its own copy of the program, since the program writes its settings and its
# first-run flag into its own file. The copy carries the block as built (whatever a user's
# runs of the built program have saved into it since) and has had its first run unless a
# test asks for a fresh one (fresh_program).
: "${QUILL_BLOCK:?the data block the build appends to the program}"
BUILT_QUILL="$QUILL"
QUILL="$E2E_WORK/quill"
fresh_program() {
  head -c -"$(stat -c %s "$QUILL_BLOCK")" "$BUILT_QUILL" > "$QUILL"
  cat "$QUILL_BLOCK" >> "$QUILL"
  chmod +x "$QUILL"
}
fresh_program
# The first-run flag is the byte 89,403 bytes before the end of the program file.
set_first_run_flag() {
  local size
  size=$(stat -c %s "$QUILL")
  printf "\\$(printf '%03o' "$1")" | dd of="$QUILL" bs=1 seek=$((size - 89403)) conv=notrunc status=none
}
set_first_run_flag 1
E2E_PANE="e2e:0.0"
export LANG=C.UTF-8 LC_ALL=C.UTF-8

tm() { tmux -L "$E2E_SOCKET" -f /dev/null "$@"; }

# The processes a test started, ended by their ids whatever the test's outcome: the program
# copies still running and the tmux server.
e2e_end_pid() {
  local pid=$1 i
  kill -TERM "$pid" 2>/dev/null || return 0
  for i in 1 2 3 4 5 6 7 8 9 10; do
    kill -0 "$pid" 2>/dev/null || return 0
    sleep 0.1
  done
  kill -KILL "$pid" 2>/dev/null || true
  for i in 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20; do
    kill -0 "$pid" 2>/dev/null || return 0
    sleep 0.1
  done
  echo "process $pid did not end" >&2
}
e2e_cleanup() {
  local server pid
  server=$(tm display-message -p '#{pid}' 2>/dev/null || true)
  for pid in $(pgrep -f "^$QUILL" 2>/dev/null || true); do e2e_end_pid "$pid"; done
  tm kill-server 2>/dev/null || true
  [ -z "$server" ] || e2e_end_pid "$server"
  # The shell in the pane may still be writing its history into the directory.
  rm -rf "$E2E_WORK" 2>/dev/null || { sleep 0.5; rm -rf "$E2E_WORK" 2>/dev/null; } || true
}
trap e2e_cleanup EXIT

# require_strace WHY: skips the test where strace cannot run (WHY says what it would be missing
# for); the strace copies the test starts end with the program they run, and by their ids too,
# should the test fail first.
require_strace() {
  command -v strace >/dev/null || { echo "SKIP: strace is not installed"; exit 0; }
  strace -f -o /dev/null true 2>/dev/null ||
    { echo "SKIP: this machine does not permit ptrace, so $1"; exit 0; }
  trap strace_cleanup EXIT
}
strace_cleanup() {
  local pid
  for pid in $(pgrep -f "^strace .*$QUILL" 2>/dev/null || true); do e2e_end_pid "$pid"; done
  e2e_cleanup
}

fail() {
  echo "FAIL: $*" >&2
  echo "--- screen ---" >&2
  tm capture-pane -p -t "$E2E_PANE" >&2 2>/dev/null || true
  exit 1
}

# A fresh copy of the sample library.
fresh_library() {
  rm -rf "$E2E_WORK/library"
  cp -r "$QUILL_SAMPLES" "$E2E_WORK/library"
  echo "$E2E_WORK/library"
}

# start_shell COLUMNS ROWS: a plain shell in a terminal of that size, in the library; its
# TERM and LANG are E2E_TERM and E2E_LANG where a test sets them.
start_shell() {
  local dir
  dir=$(fresh_library)
  tm new-session -d -s e2e -x "$1" -y "$2" -c "$dir" "env -i HOME=$E2E_WORK TERM=${E2E_TERM:-tmux-256color} LANG=${E2E_LANG:-C.UTF-8} PS1='e2e\$ ' bash --norc --noprofile"
  tm set-option -t e2e status off >/dev/null
  tm set-option -t e2e escape-time 0 >/dev/null
  wait_for 'e2e\$' 5
  keys "q() { saved=\$(stty -g); '$QUILL' \"\$@\"; echo \"QUILL-\"\"ENDED:\$?\"; [ \"\$(stty -g)\" = \"\$saved\" ] && echo TTY-\"\"SAME || echo TTY-\"\"CHANGED; }; clear" Enter
  sleep 0.2
  wait_for 'e2e\$' 5
}

# start_quill [ARGS...]: the reader started from that shell; when it ends the shell prints
# its exit status and whether the terminal modes are those from before.
start_quill() { keys "q $*" Enter; }

screen() { tm capture-pane -p -t "$E2E_PANE"; }
screen_colours() { tm capture-pane -p -e -t "$E2E_PANE"; }
row() { screen | sed -n "$1p"; }
keys() { tm send-keys -t "$E2E_PANE" "$@"; }
pane() { tm display-message -p -t "$E2E_PANE" "$1"; }

# wait_for PATTERN SECONDS: until the screen shows the pattern (grep -E).
wait_for() {
  local deadline=$(( $(date +%s) + $2 ))
  while ! screen | grep -Eq -- "$1"; do
    [ "$(date +%s)" -le "$deadline" ] || fail "did not see /$1/ within $2 s"
    sleep 0.05
  done
}

# wait_gone PATTERN SECONDS.
wait_gone() {
  local deadline=$(( $(date +%s) + $2 ))
  while screen | grep -Eq -- "$1"; do
    [ "$(date +%s)" -le "$deadline" ] || fail "still see /$1/ after $2 s"
    sleep 0.05
  done
}

quill_pid() { pgrep -f "^$QUILL" | head -n 1; }

# first_run_flag: the flag byte of the program's copy.
first_run_flag() {
  local size
  size=$(stat -c %s "$QUILL")
  od -An -tu1 -j $((size - 89403)) -N1 "$QUILL" | tr -d ' '
}

# The terminal is as the shell left it: main screen, cursor visible, mouse reporting off,
# and (once the program has ended) the same terminal modes.
expect_terminal_restored() {
  [ "$(pane '#{alternate_on}')" = 0 ] || fail "still on the alternate screen"
  [ "$(pane '#{cursor_flag}')" = 1 ] || fail "cursor hidden"
  [ "$(pane '#{mouse_any_flag}#{mouse_button_flag}#{mouse_sgr_flag}')" = 000 ] || fail "mouse reporting left on"
}

expect_ended_cleanly() {
  wait_for 'QUILL-ENDED' 10
  wait_for 'TTY-(SAME|CHANGED)' 5
  screen | grep -q TTY-SAME || fail "the terminal modes were not restored"
  expect_terminal_restored
}

# The row on which column 8 shows a bottom-left corner: where the BASICS box ends.
box_bottom_row() {
  local n=0 line
  while IFS= read -r line; do
    n=$((n + 1))
    if [ "${line:7:1}" = "└" ]; then echo "$n"; return; fi
  done
}

# wait_boxes_open ROWS SECONDS: until the BASICS box reaches its full height.
wait_boxes_open() {
  local deadline=$(( $(date +%s) + $2 ))
  while [ "$(screen | box_bottom_row)" != $(($1 - 6)) ]; do
    [ "$(date +%s)" -le "$deadline" ] || fail "the folder boxes did not open within $2 s"
    sleep 0.05
  done
}

# wait_ready ROWS: the boxes are open and the focused folder's scroll bar is drawn, so the
# folders take keys (keys typed while the boxes open are flushed).
wait_ready() {
  wait_boxes_open "$1" 10
  wait_for '↑' 5
  sleep 0.1
}

# open_first_snippet: from the ready main screen, BASICS' first packet (AI) and its first
# snippet in the source viewer.
open_first_snippet() {
  keys Enter
  wait_for 'AI\.IDX' 5
  keys Enter
  wait_for 'TINY COUNSELLOR CHAT PROGRAM by Maggie Trelawny' 5
}

# highlighted_row: the text of the row that holds a list's selection bar (white on magenta).
highlighted_row() {
  local n
  n=$(screen_colours | grep -n $'\e\\[97m\e\\[45m\|\e\\[45m' | head -n 1 | cut -d: -f1)
  [ -n "$n" ] && row "$n"
}

# click COLUMN ROW [BUTTON]: a press and a release there, as a terminal reports them in the
# SGR mouse mode the program asks for (button 0 left, 2 right).
click() {
  local b=${3:-0}
  keys -l $'\e'"[<$b;$1;$2M"
  sleep 0.1
  keys -l $'\e'"[<$b;$1;$2m"
}

expect_row() {
  local got
  got=$(row "$1")
  [ "$got" = "$2" ] || fail "row $1 is
[$got], expected
[$2]"
}
