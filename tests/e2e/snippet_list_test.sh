# The snippet list on the sample library: open a packet from the directory, its rows, the
# sorts, the show modes, find and find again, the enlarged window, and back to the directory;
# then CUSTOM opened with Alt+C and its totals.
. "$QUILL_E2E_LIB"
here=$(dirname "$0")

start_shell 80 25
start_quill
wait_ready 25
keys Down Enter  # ALGOR, the second BASICS packet
wait_for 'ALGOR\.IDX' 5
expect_row 4 '┌─ - ── ? ────────────────────────ALGOR.IDX──────────────────── ► ── ↑ ── X ───┐'
expect_row 6 '│ │  1   GCD IN ONE LINE                 Marcus Quill                    1   │█│'
expect_row 8 '│ │  3 √ FACTORIALS UP TO 20!            Rosa Delgado                    9   │░│'
expect_row 25 ' F1 Help │ (0123) Sort  (F)ind  (S)how All/New  ALT+↑/↓ Alter Window │ ESC Exit'

# Columns of the first list row (the frame's characters take more than a byte each).
first_subject() { local r; r=$(row 6); r=${r:9:31}; echo "${r%"${r##*[! ]}"}"; }
first_lines() { local r; r=$(row 6); r=${r:73:4}; echo "${r// /}"; }
keys 2; sleep 0.3
row 6 | grep -q 'dave Kowalczyk' || fail "sort by author: the first row is not dave Kowalczyk"
keys 3; sleep 0.3
[ "$(first_lines)" = 1 ] || fail "sort by line count: the first row does not have 1 line"
keys End; sleep 0.3
row 17 | grep -q '1130' || fail "sort by line count: the last row is not the 1130-line snippet"
keys Home 1; sleep 0.3
[ "$(first_subject)" = "A BUBBLE SORT (0 DATA)" ] || fail "sort by subject: first is [$(first_subject)]"
keys 0; sleep 0.3
[ "$(first_subject)" = "GCD IN ONE LINE" ] || fail "0 does not give the packet's order back"

# Show modes: all, new (√), special (»), all.
keys S; sleep 0.3
row 4 | grep -q '^┌─ √ ──' || fail "S does not show the new snippets"
row 6 | grep -q '^│ │  1 √ FACTORIALS' || fail "the new snippets are not listed"
keys S; sleep 0.3
row 6 | grep -q '» SHELL SORT, 11,000 NUMBERS' || fail "the special snippet is not listed"
keys S; sleep 0.3
row 4 | grep -q '^┌─ - ──' || fail "S does not come back to all"

# Find, and find again from there.
keys F; sleep 0.2
keys -l kowalczyk; keys Enter; sleep 0.4
highlighted_row | grep -q '227   FIBONACCI, FIRST 1 TERMS' || fail "find: [$(highlighted_row)]"
keys F Enter; sleep 0.4
highlighted_row | grep -q '228   FIBONACCI, FIRST 5 TERMS' || fail "find again: [$(highlighted_row)]"

# The enlarged window covers the status box; restored, it shows again.
keys M-Up; sleep 0.6
screen | grep -q 'Algorithms (Compression' && fail "Alt+Up did not enlarge the window"
keys M-Down; sleep 0.6
screen | grep -q 'Algorithms (Compression' || fail "Alt+Down did not restore the window"

# Esc: the directory as it was (the title row aside).
keys Escape
wait_gone 'ALGOR\.IDX' 5
sleep 0.3
screen | sed 2d > "$E2E_WORK/after.txt"
# The highlight stays on ALGOR, and the status line names its topic.
grep -q '│ ALGOR    ' "$E2E_WORK/after.txt" || fail "the directory's list is not back"
screen | grep -q 'Algorithms (Compression/Mathematical/Sorts)' || fail "the status line is not back"

# Alt+C opens CUSTOM, growing row by row; F4 gives its totals.
keys M-c
partial=0
for _ in $(seq 1 100); do
  s=$(screen)
  if printf '%s\n' "$s" | sed -n 10p | grep -q '└──────────┘' ; then partial=1; fi
  printf '%s\n' "$s" | sed -n 19p | grep -q '└──────────┘.*└──────────┘' && break
  sleep 0.01
done
[ "$partial" = 1 ] || fail "never saw the CUSTOM box part-way open"
wait_for '│ MYCODE   ' 5
sleep 0.3
total=0
for f in "$E2E_WORK"/library/*.CDX; do total=$((total + ($(stat -c %s "$f") + 39) / 78)); done
keys F4
wait_for 'Total # of snippets:' 5
screen | grep -q "Total # of snippets: $total " || fail "the total is not $total"
keys Escape
expect_ended_cleanly
echo PASS
