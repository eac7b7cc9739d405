# Taller screens and terminals of other sizes: the geometry follows the height, the screen
# sits in the middle of a larger terminal, a too-small terminal gets a notice until resized.
. "$QUILL_E2E_LIB"

for rows in 43 50; do
  start_shell 80 "$rows"
  start_quill --rows=$rows
  wait_for '^ F1 Help' 10
  wait_ready "$rows"
  [ "$(row "$rows" | cut -c1-8)" = " F1 Help" ] || fail "the status line is not on row $rows"
  row $((rows - 5)) | grep -q '^▓▓▓▓┌' || fail "the status box does not start on row $((rows - 5))"
  keys Escape
  expect_ended_cleanly
  tm kill-server
done

# A larger terminal: the 80x25 screen in its middle.
start_shell 100 31
start_quill
wait_for 'F1 Help' 10
line=$(screen | grep -n 'F1 Help' | head -n 1)
[ "${line%%:*}" = 28 ] || fail "the status line is not centred (row ${line%%:*})"
printf '%s\n' "${line#*:}" | grep -q '^           F1 Help' || fail "the screen is not centred across"
wait_for '↑' 10
sleep 0.2
keys Escape
expect_ended_cleanly
tm kill-server

# Too small: a notice, then the screen once the terminal is large enough.
start_shell 70 20
start_quill
wait_for '80' 10
screen | grep -q 'F1 Help' && fail "drew the screen into a terminal too small for it"
tm resize-window -t e2e -x 80 -y 25
wait_for '^ F1 Help' 10
wait_ready 25
keys Escape
expect_ended_cleanly
echo PASS
