# A BASICS folder of 60 packets at 80x25: End reaches the 60th, F4's total counts the snippets
# of all 60, and the 60th packet opens with every one of its snippets.
. "$QUILL_E2E_LIB"

start_shell 80 25
library="$E2E_WORK/library"
# Packets PK01..PK60: the sample ALGOR's snippets, packet n holding the first n of them.
rm -f "$library"/*.YEW "$library"/*.IDX
cp "$QUILL_SAMPLES/ALGOR.YEW" "$E2E_WORK/ALGOR.YEW"
cp "$QUILL_SAMPLES/ALGOR.IDX" "$E2E_WORK/ALGOR.IDX"
total=0
for n in $(seq 1 60); do
  name=$(printf 'PK%02d' "$n")
  cp "$E2E_WORK/ALGOR.YEW" "$library/$name.YEW"
  head -c $((n * 78)) "$E2E_WORK/ALGOR.IDX" > "$library/$name.IDX"
  total=$((total + n))
done
[ "$(ls "$library"/*.YEW | wc -l)" = 60 ] || fail "the library does not hold 60 packets"

start_quill
wait_ready 25
row 8 | grep -q '│ PK01     ↑' || fail "the first packet is not on the first row"
row 18 | grep -q '│ PK11     ↓' || fail "the eleventh packet is not on the last row"

# The directory's bar is white on red.
bar_row() { screen_colours | grep -n $'\e\\[41m\\|;41m' | head -n 1 | cut -d: -f1; }
keys End; sleep 0.3
[ "$(bar_row)" = 18 ] || fail "End does not put the bar on the last row (row $(bar_row))"
row 18 | grep -q '│ PK60     ↓' || fail "the 60th packet is not on the last row"
row 8 | grep -q '│ PK50     ↑' || fail "End does not show the last page"

keys F4; sleep 0.3
row 21 | grep -q "Total # of snippets: $total " || fail "F4's total is not $total: [$(row 21)]"
row 21 | grep -q 'Number of snippets for PK60 is: 60 ' || fail "PK60's count is not 60: [$(row 21)]"

# The 60th packet opens; its list ends at its 60th snippet.
keys Enter
wait_for 'PK60\.IDX' 5
keys End; sleep 0.3
row 17 | grep -q '^│ │ 60 ' || fail "End in PK60 does not show snippet 60: [$(row 17)]"
keys Escape
wait_gone 'PK60\.IDX' 5

keys Escape
expect_ended_cleanly
echo PASS
