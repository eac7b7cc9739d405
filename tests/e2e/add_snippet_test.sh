# Adding snippets from the home screen: Insert on BASICS adds a source file with Unix line
# ends, a tab and a long line to a new packet, which joins the list, opens, reads back line
# for line and extracts to the source's bytes with CR LF line ends under the five header
# lines; Insert on an empty CUSTOM folder proposes PERSONAL and creates it.
. "$QUILL_E2E_LIB"
library="$E2E_WORK/library"
view_row() { local r; r=$(row "$1"); r=${r:3:74}; echo "${r%"${r##*[! ]}"}"; }

start_shell 80 25
rm -f "$library"/*.CST "$library"/*.CDX
long="PRINT \"$(printf 'x%.0s' $(seq 1 120))\""
printf "' BOXES.BAS - stars in a staircase\nCLS\nFOR I = 1 TO 5\n\tLOCATE I, I: PRINT STRING\$(I, \"*\")\nNEXT\n%s\nEND\n" "$long" > "$library/BOXES.BAS"

start_quill
wait_ready 25
keys IC
wait_for 'File To Add:' 5
screen | grep -q 'Add to: AI      \.YEW' || fail "the dialog does not propose the highlighted packet"
# The packet's name: emptied with Esc (alone, or it would read as Alt+Enter), then typed.
keys Up Enter; sleep 0.2; keys Escape; sleep 0.2; keys Enter; keys -l mynew; keys Enter
wait_for 'Create NEW Packet' 5
keys Down Enter; keys -l boxes.bas; keys Enter
wait_for 'BOXES\.BAS' 5
keys Down Enter; keys -l 'stars in a staircase'; keys Enter
wait_for 'STARS IN A STAIRCASE' 5
keys Down Enter; keys -l 'Anne Example'; keys Enter
wait_for 'Anne Example' 5
keys a
wait_gone 'File To Add:' 5
wait_for '│ MYNEW    ' 5
[ -s "$library/MYNEW.YEW" ] && [ -s "$library/MYNEW.IDX" ] || fail "MYNEW was not written"

# It opens, and its snippet reads back line for line (tabs shown as four blanks).
keys End Enter
wait_for 'MYNEW\.IDX' 5
wait_for 'STARS IN A STAIRCASE' 5
keys Enter
wait_for 'STARS IN A STAIRCASE by Anne Example' 5
sleep 0.3
n=0
while IFS= read -r line; do
  n=$((n + 1))
  expected=$(printf '%s' "$line" | sed 's/\t/    /g' | cut -c1-74)
  expected="${expected%"${expected##*[! ]}"}"
  [ "$(view_row $((5 + n)))" = "$expected" ] || fail "line $n reads [$(view_row $((5 + n)))]"
done < "$library/BOXES.BAS"

# Extracted, it is the source with CR LF line ends under five header lines.
keys x; wait_for 'BOXES\.BAS' 5
keys C-Home; keys -l OUT.BAS; keys Enter
for _ in $(seq 1 50); do [ -s "$library/OUT.BAS" ] && break; sleep 0.1; done
sleep 0.3
sed 's/$/\r/' "$library/BOXES.BAS" > "$E2E_WORK/expected.bas"
tail -n +6 "$library/OUT.BAS" | cmp - "$E2E_WORK/expected.bas" >&2 || fail "the extracted lines differ"
[ "$(head -n 5 "$library/OUT.BAS" | grep -c $'\r$')" = 5 ] || fail "the five header lines do not end in CR LF"
keys Escape; wait_for 'MYNEW\.IDX' 5
keys Escape; wait_ready 25

# On the empty CUSTOM folder the dialog proposes PERSONAL, and adding creates it.
keys M-c
wait_for '│ No Files ' 5
# Keys typed while the box still grows are thrown away.
for _ in $(seq 1 100); do
  row 19 | grep -q '└──────────┘.*└──────────┘' && break
  sleep 0.05
done
sleep 0.3
keys IC
wait_for 'File To Add:' 5
screen | grep -q 'Add to: PERSONAL\.CST' || fail "the dialog does not propose PERSONAL"
keys Enter; keys -l boxes.bas; keys Enter
keys Down Enter; keys -l 'mine'; keys Enter
keys Down Enter; keys -l 'Me'; keys Enter
wait_for ' Me ' 5
keys a
wait_gone 'File To Add:' 5
wait_for '│ PERSONAL ' 5
[ -s "$library/PERSONAL.CST" ] && [ -s "$library/PERSONAL.CDX" ] || fail "PERSONAL was not written"
[ ! -e "$library/PERSONAL.YEW" ] || fail "PERSONAL went to the wrong folder"
keys Escape
expect_ended_cleanly
echo PASS
