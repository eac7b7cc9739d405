# The mouse and keys a Linux desktop user reaches for, in a real terminal: a press and its
# release that arrive in one read (a quick click or a touchpad tap) open a packet; the wheel
# moves the highlight three rows a notch; ? opens the help F1 opens; a click on a packet of a
# folder that has not the focus only gives that folder the focus.
. "$QUILL_E2E_LIB"

# sgr BUTTON COLUMN ROW M|m: one SGR mouse report as hex for send-keys -H.
sgr() { printf '\033[<%s;%s;%s%s' "$1" "$2" "$3" "$4" | od -An -tx1 | tr -s ' \n' '  '; }
quick_click() { keys -H $(sgr 0 "$1" "$2" M) $(sgr 0 "$1" "$2" m); }
name_on_row() { local r; r=$(row "$1"); r=${r:9:8}; echo "${r// /}"; }

start_shell 80 25
start_quill
wait_ready 25

# A quick click on AI (row 8) opens it.
quick_click 12 8
wait_for 'AI\.IDX' 5
# ... and in the viewer a quick click on the down arrow moves the text one line.
keys Enter
wait_for 'TINY COUNSELLOR' 5
sleep 0.3
second=$(row 7)
quick_click 79 23
sleep 0.5
[ "$(row 6)" = "$second" ] || fail "a quick click on the viewer's down arrow did not move one line: row 6 is
[$(row 6)], expected
[$second]"
keys Escape; wait_for 'AI\.IDX' 5
keys Escape; wait_gone 'AI\.IDX' 5
wait_for '│ AI       ' 5
sleep 0.3

# One notch down from AI (row 8) highlights the packet on row 11; Enter opens it.
target=$(name_on_row 11)
[ -n "$target" ] || fail "no packet on row 11"
keys -H $(sgr 65 40 12 M)
sleep 0.3
keys Enter
wait_for "$target\\.IDX" 5
keys Escape; wait_gone "$target\\.IDX" 5
sleep 0.3

# ? shows the help F1 shows.
keys '?'
wait_for 'HELP: YEW Lantern Reader v1\.5' 5
sleep 0.3
screen | tail -n +4 > "$E2E_WORK/help-question.txt"
keys Escape; wait_gone 'HELP: YEW' 5
keys F1
wait_for 'HELP: YEW Lantern Reader v1\.5' 5
sleep 0.3
screen | tail -n +4 > "$E2E_WORK/help-f1.txt"
diff -u "$E2E_WORK/help-f1.txt" "$E2E_WORK/help-question.txt" >&2 || fail "? shows another help than F1"
keys Escape; wait_gone 'HELP: YEW' 5

# CUSTOM opens and takes the focus; a click on a BASICS packet then only moves the focus
# back: no list opens, and Enter opens the packet BASICS had highlighted.
keys M-c
wait_for '│ MYCODE   ' 5
sleep 1
quick_click 12 9
sleep 1
screen | grep -q '\.IDX\|\.CDX' && fail "the click into the unfocused folder opened a packet"
keys Enter
wait_for "$target\\.IDX" 5
keys Escape; wait_gone "$target\\.IDX" 5
sleep 0.3
keys Escape
expect_ended_cleanly
echo PASS
