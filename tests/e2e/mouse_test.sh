# The mouse in a real terminal: the program's SGR mouse reports, typed into the pane as a
# terminal sends them. A click on a packet opens it, the right button closes the list, a
# click on a closed tab opens that folder, and the status line's ESC zone ends the program.
. "$QUILL_E2E_LIB"

start_shell 80 25
start_quill
wait_ready 25
screen | grep -q '(√) Mouse' || fail "no mouse mark on the status line"
click 12 9  # ALGOR in the BASICS box
wait_for 'ALGOR\.IDX' 5
click 40 12 2
wait_gone 'ALGOR\.IDX' 5
wait_for '│ ALGOR    ' 5
click 27 6  # the CUSTOM tab
wait_for '│ MYCODE   ' 5
sleep 1
click 75 25
wait_for 'QUILL-ENDED' 10
expect_ended_cleanly
echo PASS
