# Printing a snippet from the source viewer (Alt+P) on a print server the test starts itself:
# the dialog with the printer on-line and ready, Enter prints, and the queue's output holds the
# five header lines and the snippet's lines exactly as extraction writes them; with the queue
# disabled the status is "Off-Line", the OK button grey, and Enter prints nothing; with the
# server gone every port is "No Port Exists".
. "$QUILL_E2E_LIB"
. "$(dirname "$0")/cups_lib.sh"
library="$E2E_WORK/library"

start_cupsd lpt1 second

start_shell 80 25
keys "export CUPS_SERVER='$CUPS_SOCKET'" Enter
start_quill
wait_ready 25
open_first_snippet

# The dialog's rows: H = 12, the box over columns 13 to 66.
dialog_row() { local r; r=$(row "$1"); echo "${r:14:47}"; }
keys M-p
wait_for 'Status: On-Line and Ready' 5
[ "$(dialog_row 12)" = "Printer Port: LPT1  Status: On-Line and Ready  " ] || fail "status row is [$(dialog_row 12)]"
[ "$(dialog_row 13)" = "Approx. # of pages (One sided):  1             " ] || fail "pages row is [$(dialog_row 13)]"
row 15 | grep -q 'ENTER - OK .*ESC - CANCEL' || fail "the buttons are not shown"
ok_white=$(screen_colours | sed -n 15p)
keys Enter
wait_gone 'Printer Port' 5

# What the queue received is what extraction writes to a file, as UTF-8.
keys x; wait_for 'COUNSEL\.BAS' 5
keys C-Home; keys -l COUNSEL.BAS; keys Enter
for _ in $(seq 1 50); do [ -s "$library/COUNSEL.BAS" ] && break; sleep 0.1; done
expected=$(iconv -f CP437 -t UTF-8 "$library/COUNSEL.BAS" | od -An -c)
for _ in $(seq 1 100); do [ -s "$CUPS_DIR/out/lpt1" ] && break; sleep 0.05; done
[ "$(od -An -c "$CUPS_DIR/out/lpt1")" = "$expected" ] || fail "the printed job differs from the extracted file"
head -n 1 "$CUPS_DIR/out/lpt1" | grep -q "^'=\{75\}"$'\r'"\$" || fail "the first header line is not the rule with CR LF"
[ "$(sed -n 4p "$CUPS_DIR/out/lpt1" | tr -d '\r')" = "'    Keys: Lantern BBS, BASIC echo         Packet: AI.YEW" ] || fail "header line 4 is [$(sed -n 4p "$CUPS_DIR/out/lpt1")]"
printed=$(wc -c < "$CUPS_DIR/out/lpt1")

# Disabled: off-line, a grey OK button, and Enter only closes.
cups cupsdisable lpt1 || fail "cupsdisable failed"
keys M-p
wait_for 'Status: Off-Line' 5
[ "$(dialog_row 12)" = "Printer Port: LPT1  Status: Off-Line           " ] || fail "status row is [$(dialog_row 12)]"
ok_grey=$(screen_colours | sed -n 15p)
[ "$ok_grey" != "$ok_white" ] || fail "the OK button looks the same off-line as ready"
# Dark grey (bright black) letters on the button.
echo "$ok_grey" | grep -q $'\e\\[90mENTER - OK' || fail "the OK button is not grey"
echo "$ok_white" | grep -q $'\e\\[90mENTER - OK' && fail "the OK button is grey while the printer is ready"
keys Enter
wait_gone 'Printer Port' 5
sleep 0.5
[ "$(wc -c < "$CUPS_DIR/out/lpt1")" = "$printed" ] || fail "Enter printed while the printer was off-line"

# Switched on again while the dialog is open.
keys M-p
wait_for 'Status: Off-Line' 5
cups cupsenable lpt1 || fail "cupsenable failed"
wait_for 'Status: On-Line and Ready' 5
keys Escape
wait_gone 'Printer Port' 5

# No server: no port exists.
stop_cupsd
keys M-p
wait_for 'Status: No Port Exists' 5
keys Enter
wait_gone 'Printer Port' 5

keys Escape
wait_for 'AI\.IDX' 5
keys Escape
sleep 0.3
keys Escape
expect_ended_cleanly
