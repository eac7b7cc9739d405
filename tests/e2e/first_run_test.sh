# The first start of a fresh program shows the settings screen, once; a changed scheme is saved
# into the program file and read at the next start; a new screen height restarts the program,
# which comes back at that height.
. "$QUILL_E2E_LIB"

settings_value() { row "$1" | cut -c"$2"; }

fresh_program
[ "$(first_run_flag)" = 0 ] || fail "a fresh program has had its first run"

start_shell 80 25
start_quill
wait_for 'NOTICE: All modifications WILL BE SAVED' 10
[ "$(first_run_flag)" = 1 ] || fail "the first-run flag was not written"
row 16 | grep -q 'Color Scheme : Default' || fail "the scheme is not Default"
keys Down Down Down Enter
wait_for 'Color Scheme : Winter' 5
keys Escape
wait_for '^ F1 Help' 10
wait_ready 25
keys Escape
expect_ended_cleanly
tm kill-server

# The next start, in a 43-row terminal (the 25-row screen in its middle), goes to the
# folders, and the settings show the saved scheme.
start_shell 80 43
start_quill
wait_for 'F1 Help' 10
sleep 2  # the boxes open
screen | grep -q 'NOTICE' && fail "the settings screen came again"
# The reader screens take the scheme's colours: Winter's list is on light grey.
keys Enter
wait_for 'AI\.IDX' 5
screen_colours | grep 'TINY COUNSELLOR' | grep -q $'\e\\[47m\|;47m' || fail "the list is not in Winter's colours"
keys Escape
sleep 0.5
keys F3
wait_for 'Color Scheme : Winter' 5

# Screen height: 25 → 43, the restart box, and the program back at 43 rows.
screen | grep -q 'Screen Height : 25' || fail "the height is not 25"
keys Down Down Enter
wait_for 'Screen Height : 43' 5
keys Escape
wait_for 'restart' 5
keys Enter
wait_for '^ F1 Help' 10
wait_ready 43
[ "$(row 43 | cut -c1-8)" = " F1 Help" ] || fail "the restarted program is not at 43 rows"
keys Escape
expect_ended_cleanly
echo PASS
