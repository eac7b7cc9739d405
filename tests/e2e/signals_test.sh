# The signals that end the program give the terminal back first (main screen, cursor, mouse
# and keypad modes, terminal modes) and the program then dies of the signal itself; SIGPIPE and
# SIGXFSZ do not end it, and a file-size limit met while extracting is error 61 on the screen.
# (SIGTERM and Ctrl+Z: terminal_state_test.sh; a terminal that goes away: real_terminals_test.sh.)
. "$QUILL_E2E_LIB"

start_shell 80 25
for signal in HUP USR1 USR2 ALRM XCPU VTALRM PROF; do
  keys "clear" Enter
  start_quill
  wait_ready 25
  pid=$(quill_pid)
  [ -n "$pid" ] || fail "SIG$signal: no running program"
  [ "$(pane '#{keypad_cursor_flag}')" = 1 ] || fail "SIG$signal: the keypad mode was never set"
  kill -"$signal" "$pid"
  status=$((128 + $(kill -l "$signal")))
  wait_for "QUILL-ENDED:$status" 10
  wait_for 'TTY-(SAME|CHANGED)' 5
  screen | grep -q TTY-SAME || fail "SIG$signal: the terminal modes were not restored"
  expect_terminal_restored
  [ "$(pane '#{keypad_cursor_flag}')" = 0 ] || fail "SIG$signal: the keypad mode was left on"
  kill -0 "$pid" 2>/dev/null && fail "SIG$signal: the program still runs"
done

# A closed pipe and a file-size limit are errors of the step that meets them, not an end.
keys "clear" Enter
start_quill
wait_ready 25
pid=$(quill_pid)
[ -n "$pid" ] || fail "no running program"
kill -PIPE "$pid"
kill -XFSZ "$pid"
sleep 0.5
kill -0 "$pid" 2>/dev/null || fail "SIGPIPE or SIGXFSZ ended the program"
wait_for 'F1 Help' 5
keys Escape
expect_ended_cleanly
screen | grep -q 'QUILL-ENDED:0' || fail "the program did not end normally after SIGPIPE and SIGXFSZ"

# Under a file-size limit of 1 KB the extracted file (about 1.4 KB) cannot be written whole:
# the write that meets the limit fails as a full disk does.
keys "clear; (ulimit -f 1; q)" Enter
wait_ready 25
keys Enter; wait_for 'AI\.IDX' 5
keys Enter; wait_for 'TINY COUNSELLOR CHAT PROGRAM' 5
keys x; wait_for 'COUNSEL\.BAS' 5
keys C-Home; keys -l COUNSEL.BAS; keys Enter
wait_for 'Disk full' 10
keys Enter; wait_gone 'Disk full' 5
keys Escape; wait_for 'AI\.IDX' 5
keys Escape; wait_ready 25
keys Escape
expect_ended_cleanly
screen | grep -q 'QUILL-ENDED:0' || fail "the file-size limit ended the program"
echo PASS
