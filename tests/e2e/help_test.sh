# F1 on the main screen: the directory's section of the help text carried in the program file,
# 15 lines at a time at 25 rows; End, Home and Esc.
. "$QUILL_E2E_LIB"
here=$(dirname "$0")

start_shell 80 25
start_quill
wait_ready 25
keys F1
wait_for 'HELP: YEW Lantern Reader v1.5' 5
screen | grep -q 'QUICK REFERENCE - YEW Lantern Reader v1.5' || fail "the first line is not shown"
screen | grep -q 'can build packets of your own as well' || fail "line 14 is not shown"
screen | grep -q 'Press F1 on any screen' && fail "line 16 is shown on a 15-line page"
keys End
wait_for 'KEEPING YOUR WORK' 5
screen | grep -q 'Press ESC here to leave' || fail "End does not show the section's last lines"
screen | grep -q 'QUICK REFERENCE' && fail "End still shows the first line"
keys Home
wait_for 'QUICK REFERENCE' 5
keys Escape
wait_gone 'HELP: YEW' 5
sleep 0.2
diff <(sed 2d "$here/golden/main_80x25.txt") <(screen | sed 2d) >&2 || fail "the main screen is not put back after the help"
keys Escape
expect_ended_cleanly
echo PASS
