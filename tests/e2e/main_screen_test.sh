# The main screen at 80x25 on the sample library: the folder boxes open row by row, then the
# frame stands exactly as the golden capture; Esc ends the program and gives the terminal back.
. "$QUILL_E2E_LIB"
here=$(dirname "$0")

start_shell 80 25
start_quill

# The boxes grow one row per tick: some capture must show a BASICS box not yet at full height.
partial=0
for _ in $(seq 1 200); do
  bottom=$(screen | box_bottom_row)
  if [ -n "$bottom" ] && [ "$bottom" -lt 19 ]; then partial=1; fi
  [ "$bottom" = 19 ] && break
  sleep 0.01
done
[ "$partial" = 1 ] || fail "never saw the folder boxes part-way open"
wait_ready 25

screen > "$E2E_WORK/screen.txt"
diff -u "$here/golden/main_80x25.txt" "$E2E_WORK/screen.txt" >&2 || fail "the main screen differs from the golden capture"

# Colours: the status line is black on cyan with a white F1, the highlight white on red.
colours=$(screen_colours)
printf '%s\n' "$colours" | sed -n 25p | grep -q $'\e\\[97mF1 ' || fail "the status line is not white on cyan at F1"

keys Escape
expect_ended_cleanly
echo PASS
