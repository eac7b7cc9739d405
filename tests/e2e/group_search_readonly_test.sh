# The group search in a library directory the user may not write to: the found list cannot be
# made, so the error trap's message is shown instead of a found list, and nothing in the
# directory changes. Run by the superuser, the reader runs as the user nobody, for whom the
# directory is read-only (permission bits do not stop the superuser).
. "$QUILL_E2E_LIB"
library="$E2E_WORK/library"
trap 'chmod 755 "$library" 2>/dev/null; e2e_cleanup' EXIT

start_shell 80 25
listing() { ls -la --time-style=+%s "$library" | sed 1d; }
if [ "$(id -u)" = 0 ]; then
  chmod 755 "$E2E_WORK"
  chmod -R a+rX "$library"
  run_as="runuser -u nobody --"
else
  chmod 555 "$library"
  run_as=""
fi
before=$(listing)
keys "saved=\$(stty -g); $run_as '$QUILL'; echo \"QUILL-\"\"ENDED:\$?\"; [ \"\$(stty -g)\" = \"\$saved\" ] && echo TTY-\"\"SAME || echo TTY-\"\"CHANGED" Enter
wait_ready 25

keys M-s
wait_for '\[ YEW Group Search \]' 5
keys Down Enter; sleep 0.1
keys -l sort; keys Enter; sleep 0.1
keys s
wait_for 'Disk is write protected' 5
screen | grep -q 'YEW Group Search Results' && fail "a found list was shown"
keys x
wait_gone 'Disk is write protected' 5
sleep 0.3
screen | grep -q '│ ALGOR    ' || fail "the directory is not back"
[ "$(listing)" = "$before" ] || fail "the library directory changed"
keys Escape
expect_ended_cleanly
