# Reading a tutorial on the sample library: the first article of QBTUTOR in the viewer (title,
# frame panel and first frame against a golden capture), Next and Previous with their wrap
# over the headings, frames off and on, Select Article, find, saving a frame (its lines with
# CR LF, then appended), and Esc back to the article list; then the keyword tour, whose panel
# scrolls and whose long frame ends below the window.
. "$QUILL_E2E_LIB"
here=$(dirname "$0")
samples="$here/../../samples"
library="$E2E_WORK/library"
article="$samples/tutorials/QBTUTOR/01-first.txt"

# The lines of the frame titled $1 in the sample article: from its @frame line to the next
# directive.
frame_lines() {
  sed -n '/^----$/,$p' "$article" | tail -n +2 |
    awk -v title="@frame $1" '$0 == title { on = 1; next } /^@/ { on = 0 } on'
}
# The window's row $1 with frames on (56 columns from column 4), trailing blanks removed.
view_row() { local r; r=$(row "$1"); r=${r:3:56}; echo "${r%"${r##*[! ]}"}"; }
# The frame title button's text.
button() { local r; r=$(row 4); r=${r:4:50}; echo "${r%"${r##*[! ]}"}"; }

start_shell 80 25
start_quill
wait_ready 25
keys M-t; sleep 0.3
keys Down Enter
wait_for 'QBTUTOR\.TDX' 5
keys Enter
wait_for 'No Frames' 5
sleep 0.3
screen > "$E2E_WORK/tutorial.txt"
diff -u "$here/golden/tutorial_80x25.txt" "$E2E_WORK/tutorial.txt" >&2 || fail "the tutorial viewer differs from the golden capture"

# Next and Previous: the headings are stepped over, both ends wrap.
steps="N:Hello, world
N:Asking a question
N:Saving your work
N:Starting QBasic
P:Saving your work
P:Asking a question
+:Saving your work
-:Asking a question"
while IFS=: read -r key title; do
  keys "$key"; sleep 0.2
  [ "$(button)" = "$title" ] || fail "$key: the button shows [$(button)], expected [$title]"
  [ "$(view_row 6)" = "$(frame_lines "$title" | head -n 1)" ] || fail "$key: row 6 is [$(view_row 6)]"
done <<< "$steps"
keys P P; sleep 0.2
[ "$(button)" = "Starting QBasic" ] || fail "not back on the first frame"

# Frames off: the window takes 74 columns and the button says Frames; on again: the panel.
keys f; wait_for ' Frames ▄' 5
row 6 | grep -q 'Starting QBasic' || fail "frames off: the frame is not shown"
screen | grep -q 'Saving your wor' && fail "frames off: the panel is still shown"
keys F; wait_for 'No Frames' 5
screen | grep -q 'Saving your wor' || fail "frames on: the panel is missing"

# Select Article: the list of frames, Down over the heading, Enter takes the frame.
keys s; wait_for 'SELECT' 5
keys Down Down; sleep 0.2
keys Enter; sleep 0.3
[ "$(button)" = "Asking a question" ] || fail "Select Article: the button shows [$(button)]"
[ "$(view_row 6)" = "Asking a question" ] || fail "Select Article: row 6 is [$(view_row 6)]"

# Find within the frame: the line found comes to the top row.
keys M-s; wait_for 'Find Text:' 5
keys -l 'pleased'; keys Enter; sleep 0.3
view_row 6 | grep -q 'PRINT "Pleased to meet you' || fail "find: row 6 is [$(view_row 6)]"

# Saving the frame: exactly its lines, each with CR LF; again with append doubles the file.
keys x; wait_for 'Save As:' 5
keys -l FRAME.TXT; keys Enter
for _ in $(seq 1 50); do [ -s "$library/FRAME.TXT" ] && break; sleep 0.1; done
sleep 0.3
frame_lines "Asking a question" | sed 's/$/\r/' > "$E2E_WORK/expected.txt"
cmp "$library/FRAME.TXT" "$E2E_WORK/expected.txt" >&2 || fail "the saved frame differs"
size=$(stat -c %s "$library/FRAME.TXT")
keys x; wait_for 'Save As:' 5
keys -l FRAME.TXT; keys Enter
wait_for 'ppend' 5
keys a
for _ in $(seq 1 50); do [ "$(stat -c %s "$library/FRAME.TXT")" = $((size * 2)) ] && break; sleep 0.1; done
[ "$(stat -c %s "$library/FRAME.TXT")" = $((size * 2)) ] || fail "append did not double the file"

# Esc: back to the article list, then to the folders.
keys Escape; wait_for 'QBTUTOR\.TDX' 5
row 3 | grep -q 'Your first QBasic program' && fail "the viewer's title is still shown"

# The keyword tour: more frames than the panel has rows, and a frame longer than the window.
keys Down Down Enter
wait_for 'No Frames' 5
keys P; sleep 0.3
[ "$(button)" = "Where to go next" ] || fail "P from the first frame: the button shows [$(button)]"
row 22 | grep -q '│Where to go nex│' || fail "the wrap did not put the last frame on the panel's bottom row"
keys P End; sleep 0.3
[ "$(button)" = "A complete program" ] || fail "the long frame is not current"
[ "$(view_row 22)" = "    RETURN" ] || fail "End: the last row is [$(view_row 22)]"
keys Escape; wait_for 'QBTUTOR\.TDX' 5
keys Escape; wait_ready 25
keys Escape
expect_ended_cleanly
echo PASS
