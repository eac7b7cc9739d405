# The terminal is given back as it was after SIGTERM, and Ctrl+Z then fg suspends and resumes
# with the screen intact. The program runs as a job of the shell here, so that fg finds it.
. "$QUILL_E2E_LIB"

start_shell 80 25
keys "saved=\$(stty -g); clear" Enter
keys "'$QUILL'" Enter
wait_ready 25
before=$(screen | sed 2d)  # row 2 is the title under the moving light

# Ctrl+Z: the shell comes back on the main screen with a visible cursor.
keys C-z
wait_for 'Stopped' 5
expect_terminal_restored
keys "fg" Enter
wait_for '^ F1 Help' 5
sleep 0.5
after=$(screen | sed 2d)
[ "$before" = "$after" ] || { diff <(printf "%s\n" "$before") <(printf "%s\n" "$after") >&2; fail "the screen after fg is not the screen before Ctrl+Z"; }

# SIGTERM ends it cleanly from wherever it is.
pid=$(quill_pid)
[ -n "$pid" ] || fail "no running program"
kill -TERM "$pid"
wait_for 'Terminated' 10
expect_terminal_restored
keys "[ \"\$(stty -g)\" = \"\$saved\" ] && echo TTY-\"\"SAME || echo TTY-\"\"CHANGED" Enter
wait_for 'TTY-(SAME|CHANGED)' 5
screen | grep -q TTY-SAME || fail "the terminal modes were not restored after SIGTERM"
echo PASS
