# The group search on the sample library: the dialog opened with Alt+S, a subject typed in
# lower case, the found list "YEW Group Search Results" with the packets' snippets, reading one
# and coming back, YEW.FND gone afterwards; body queries with & and |, the chunk rule and whole
# words, found and not found; the progress box under "No Matches Found."; a stale YEW.FND never
# shown; a search with nothing typed; the help; and CUSTOM's snippets opened from their ".CST"
# packets, Next and Previous going across packets of the list.
. "$QUILL_E2E_LIB"
library="$E2E_WORK/library"

results_rows() { screen | sed -n '6,17p' | grep -Ec '^│ │ +[0-9]+ '; }
open_dialog() {
  keys M-s
  wait_for '\[ YEW Group Search \]' 5
}
# type_in DOWNS TEXT: the field DOWNS rows below Search, its text typed and kept.
type_in() {
  local i
  for i in $(seq 1 "$1"); do keys Down; done
  keys Enter; sleep 0.1
  keys -l "$2"; keys Enter; sleep 0.1
  for i in $(seq 1 "$1"); do keys Up; done
}
start_search() { keys s; }
close_results() {
  keys Escape
  wait_gone 'YEW Group Search Results' 5
  sleep 0.2
  [ ! -e "$library/YEW.FND" ] || fail "YEW.FND is left after the found list was closed"
}
expect_no_matches() {
  wait_for 'No Matches Found\.' 5
  # The progress box stays under the notice: the last packet searched and the counter.
  row 7 | grep -q 'Searching: MIXBAG' || fail "the progress box does not name the last packet"
  row 8 | grep -q 'Matches Found:' || fail "the progress box has no counter"
  [ ! -e "$library/YEW.FND" ] || fail "YEW.FND exists after a search without matches"
  keys x
  wait_gone 'No Matches Found\.' 5
  screen | grep -q 'YEW Group Search Results' && fail "a found list was shown"
  true
}

start_shell 80 25
# A found list a killed run left behind.
printf 'STALE   %78s' 'STALE RECORD' > "$library/YEW.FND"
start_quill
wait_ready 25
before=$(screen | sed 2d)

# Nothing typed: the dialog closes and nothing is searched.
open_dialog
keys Up Enter  # a case switch changed, still nothing typed
start_search
wait_gone '\[ YEW Group Search \]' 5
sleep 0.3
screen | grep -q 'Searching:' && fail "a search with nothing typed started"
[ "$(screen | sed 2d)" = "$before" ] || fail "the directory is not back as it was"

# Help from the dialog, and back.
open_dialog
keys F1
wait_for 'HELP: YEW Group Search' 5
wait_for 'YEW GROUP SEARCH' 5
keys Escape
wait_gone 'YEW GROUP SEARCH' 5
screen | grep -q '\[ YEW Group Search \]' || fail "the dialog is not back after the help"
keys Escape
wait_gone '\[ YEW Group Search \]' 5

# A subject in lower case; the found list names the packets' snippets.
open_dialog
type_in 1 sort
row 7 | grep -q 'Subject: sort ' || fail "the subject is not shown as typed"
start_search
wait_for 'YEW Group Search Results' 5
screen | grep -q 'STALE RECORD' && fail "the stale found list was shown"
screen | grep -q 'SORTING: WHICH ONE WHEN?' || fail "the TEXT snippet of ALGOR is not listed"
[ "$(results_rows)" = 12 ] || fail "the found list does not fill the window"
[ -e "$library/YEW.FND" ] || fail "no YEW.FND while the found list is shown"
[ $(( $(stat -c %s "$library/YEW.FND") % 86 )) = 0 ] || fail "YEW.FND is not made of 86-byte records"
keys Enter
wait_for 'SORTING: WHICH ONE WHEN\? by van der Berg, J\.' 5
keys Escape
wait_for 'YEW Group Search Results' 5
close_results
[ "$(screen | sed 2d)" = "$before" ] || fail "the directory is not back after the found list"
row 2 | grep -q 'The Yewbough (YEW) Lantern Reader Version 1.5' || fail "the title is not back"

# A&B|C: CIRCLE and PAINT in the bouncing ball, PLAY( in the tune.
open_dialog
type_in 6 'circle&paint|play('
start_search
wait_for 'YEW Group Search Results' 5
[ "$(results_rows)" = 2 ] || fail "circle&paint|play( does not find two snippets"
screen | grep -q '  1   BOUNCING BALL IN SCREEN 13' || fail "the bouncing ball is not first"
screen | grep -q '  2   A LITTLE TUNE WITH PLAY' || fail "the tune is not second"
close_results
# Only the first alternative's second term is missing: the tune alone.
open_dialog
type_in 6 'circle&randomize|play('
start_search
wait_for 'YEW Group Search Results' 5
[ "$(results_rows)" = 1 ] || fail "circle&randomize|play( does not find one snippet"
screen | grep -q '  1   A LITTLE TUNE WITH PLAY' || fail "the tune is not found"
close_results

# Two words in one 250-byte piece of the text match; the same words far apart do not.
open_dialog
type_in 6 'screen 13&circle'
start_search
wait_for 'YEW Group Search Results' 5
[ "$(results_rows)" = 1 ] || fail "screen 13&circle does not find the bouncing ball"
close_results
open_dialog
type_in 6 'retrace&screen 13'
start_search
expect_no_matches

# Whole words: "VERTICAL " is in the bouncing ball, " VERT " is not a word there.
open_dialog
type_in 6 'vertical '
start_search
wait_for 'YEW Group Search Results' 5
screen | grep -q '  1   BOUNCING BALL IN SCREEN 13' || fail "the whole word VERTICAL is not found"
close_results
open_dialog
type_in 6 ' vert '
start_search
expect_no_matches
# Case-sensitive: the text has RETRACE in lower case only.
open_dialog
type_in 6 'RETRACE'
keys Up Enter Down
start_search
expect_no_matches

# CUSTOM: the found snippets open from ".CST" packets; Next and Previous cross packets.
keys M-c
wait_for '└──────────┘▓▓▓▓└──────────┘' 5  # the CUSTOM box is open
sleep 0.3
open_dialog
row 6 | grep -q 'Search: \*\.CST' || fail "the dialog does not search *.CST in CUSTOM"
type_in 2 'Ned Pollard'
start_search
wait_for 'YEW Group Search Results' 5
[ "$(results_rows)" = 3 ] || fail "Ned Pollard's three snippets are not listed"
keys Enter
wait_for 'LIGHT-BAR MENU FOR MY PROGRAMS by Ned Pollard' 5
keys n; wait_for 'DAY OF THE WEEK FOR ANY DATE by Ned Pollard' 5
keys n; wait_for 'HEX DUMP OF ANY FILE by Ned Pollard' 5
keys p; wait_for 'DAY OF THE WEEK FOR ANY DATE by Ned Pollard' 5
keys Escape
wait_for 'YEW Group Search Results' 5
close_results
screen | grep -q '│ MYCODE   ' || fail "the CUSTOM folder is not back"

keys Escape
expect_ended_cleanly
