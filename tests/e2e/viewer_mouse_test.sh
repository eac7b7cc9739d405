# The source viewer's mouse on a 50-row screen: Next/+ on row 4 opens the next snippet, Prev/-
# goes back (and wraps), and a click on the down arrow moves the text one line.
. "$QUILL_E2E_LIB"

start_shell 80 50
start_quill --rows=50
wait_for '^ F1 Help' 10
wait_ready 50
open_first_snippet
sleep 0.3
row 4 | grep -q 'Next/+' || fail "no Next/+ button on row 4"
click 60 4
wait_for 'NUMBER GUESSER BY HALVES by Dieter Brandauer' 5
click 70 4
wait_for 'TINY COUNSELLOR CHAT PROGRAM' 5
click 70 4
wait_for 'TIC-TAC-TOE THAT NEVER LOSES' 5
sleep 0.3
row 50 | grep -q ' 42:  1$' || fail "the first page of 82 lines does not end on line 42"
click 79 48
sleep 0.5
row 50 | grep -q ' 43:  1$' || fail "one click on the down arrow did not move one line: $(row 50)"
keys Escape; wait_for 'AI\.IDX' 5
keys Escape; wait_ready 50
keys Escape
expect_ended_cleanly
echo PASS
