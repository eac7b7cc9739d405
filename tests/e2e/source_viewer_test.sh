# Reading and extracting on the sample library: a snippet of the AI packet in the viewer, its
# keys, find, Next and Previous through the list; extraction into C:\QB\, the home directory's
# QB, which does not exist yet and is made on Y, then into the library's directory (the five header lines and every line with CR LF),
# again with append; and the PostIt snippet of MIXBAG decoded into the file it carries.
. "$QUILL_E2E_LIB"
here=$(dirname "$0")
samples="$here/../../samples"
library="$E2E_WORK/library"
HOME_QB="$E2E_WORK/QB"  # the shell's HOME is the work directory

# Line n of a sample snippet's text (its lines follow the "----" separator).
snippet_lines() { sed -n '/^----$/,$p' "$1" | tail -n +2; }
counsel="$samples/basics/AI/01-counsel.txt"
line() { snippet_lines "$counsel" | sed -n "$1p"; }
view_row() { local r; r=$(row "$1"); r=${r:3:74}; echo "${r%"${r##*[! ]}"}"; }

start_shell 80 25
start_quill
wait_ready 25
open_first_snippet
sleep 0.3
screen > "$E2E_WORK/viewer.txt"
diff -u "$here/golden/viewer_80x25.txt" "$E2E_WORK/viewer.txt" >&2 || fail "the viewer differs from the golden capture"

total=$(snippet_lines "$counsel" | wc -l)
keys Down; sleep 0.2
[ "$(view_row 6)" = "$(line 2)" ] || fail "Down: row 6 is [$(view_row 6)]"
keys PgDn; sleep 0.2
[ "$(view_row 6)" = "$(line 19)" ] || fail "PgDn: row 6 is [$(view_row 6)]"
keys End; sleep 0.2
[ "$(view_row 22)" = "$(line "$total")" ] || fail "End: the last row is not the last line"
row 25 | grep -q "$total:  1\$" || fail "End: the position is not $total:1"
keys Home; sleep 0.2
[ "$(view_row 6)" = "$(line 1)" ] || fail "Home: row 6 is [$(view_row 6)]"
# After End then Home the thumb is where the first page drew it: from the top of the track.
thumb_top=$(row 6); thumb_top=${thumb_top:78:1}
[ "$thumb_top" = "█" ] || fail "End, Home: the thumb is not at the top of the track (row 6 has [$thumb_top])"
keys Right; sleep 0.2
[ "$(view_row 6)" = "$(line 1 | cut -c2-)" ] || fail "Right: row 6 is [$(view_row 6)]"
keys C-Right; sleep 0.2
row 25 | grep -q '17: 76$' || fail "Ctrl+Right: the position is not 17:76"
keys C-Left Home; sleep 0.2

keys F; sleep 0.2
keys -l goodbye; keys Enter; sleep 0.3
view_row 6 | grep -q '^PRINT "Goodbye' || fail "find: row 6 is [$(view_row 6)]"

# Next and Previous step through the list, and wrap.
keys n; wait_for 'NUMBER GUESSER BY HALVES by Dieter Brandauer' 5
keys p; wait_for 'TINY COUNSELLOR CHAT PROGRAM' 5
keys p; wait_for 'TIC-TAC-TOE THAT NEVER LOSES' 5
keys n; wait_for 'TINY COUNSELLOR CHAT PROGRAM' 5

# Extraction into C:\QB\, the home directory's QB, which is not there yet: N leaves it so
# and goes back to the name, Y makes it and writes the file.
[ ! -e "$HOME_QB" ] || fail "$HOME_QB is there before the extraction"
keys x; wait_for 'C:\\QB\\COUNSEL\.BAS' 5
keys Enter; wait_for 'Create directory C:\\QB \(Y/N\)\?' 5
keys n; wait_gone 'Create directory' 5
[ ! -e "$HOME_QB" ] || fail "N made $HOME_QB"
keys Enter; wait_for 'Create directory C:\\QB \(Y/N\)\?' 5
keys y
for _ in $(seq 1 50); do [ -s "$HOME_QB/COUNSEL.BAS" ] && break; sleep 0.1; done
[ -s "$HOME_QB/COUNSEL.BAS" ] || fail "nothing was extracted into $HOME_QB"
# Into the library's directory: the name alone.
keys x; wait_for 'COUNSEL\.BAS' 5
keys C-Home; keys -l COUNSEL.BAS; keys Enter
for _ in $(seq 1 50); do [ -s "$library/COUNSEL.BAS" ] && break; sleep 0.1; done
[ -s "$library/COUNSEL.BAS" ] || fail "nothing was extracted"
sleep 0.3
snippet_lines "$counsel" | sed 's/$/\r/' > "$E2E_WORK/expected.txt"
tail -n +6 "$library/COUNSEL.BAS" | cmp - "$E2E_WORK/expected.txt" >&2 || fail "the extracted lines differ"
[ "$(head -n 5 "$library/COUNSEL.BAS" | grep -c $'\r$')" = 5 ] || fail "the five header lines do not end in CR LF"
head -n 5 "$library/COUNSEL.BAS" | grep -q 'Maggie Trelawny' || fail "the header does not name the author"
size=$(stat -c %s "$library/COUNSEL.BAS")
# Again: the file exists, so overwrite or append is offered; append doubles it.
keys x; wait_for 'COUNSEL\.BAS' 5
keys C-Home; keys -l COUNSEL.BAS; keys Enter
wait_for 'ppend' 5
keys a
for _ in $(seq 1 50); do [ "$(stat -c %s "$library/COUNSEL.BAS")" = $((size * 2)) ] && break; sleep 0.1; done
[ "$(stat -c %s "$library/COUNSEL.BAS")" = $((size * 2)) ] || fail "append did not double the file"
keys Escape; wait_for 'AI\.IDX' 5
keys Escape; wait_ready 25

# The PostIt snippet: MIXBAG's last one carries HELLO.COM.
keys Down Down Down Down Enter
wait_for 'MIXBAG\.IDX' 5
keys End Enter
wait_for 'HELLO' 5
keys x; wait_for 'HELLO\.COM' 5
keys C-Home; keys -l HELLO.COM; keys Enter
for _ in $(seq 1 50); do [ -s "$library/HELLO.COM" ] && break; sleep 0.1; done
sleep 0.3
sed 's/;.*//' "$samples/files/HELLO.COM.hex" | tr -d ' \t\n' | sed 's/../\\x&/g' > "$E2E_WORK/hello.esc"
printf "$(cat "$E2E_WORK/hello.esc")" > "$E2E_WORK/HELLO.COM"
cmp "$library/HELLO.COM" "$E2E_WORK/HELLO.COM" >&2 || fail "the decoded HELLO.COM differs from the original"
keys Escape; keys Escape
wait_ready 25
keys Escape
expect_ended_cleanly
echo PASS
