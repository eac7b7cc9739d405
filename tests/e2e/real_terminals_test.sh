# Terminals other than tmux's own: vt220 and vt100 in an 8-bit locale draw their frames with
# the line-drawing set and never show a padding mark; a dumb terminal is refused with a line on
# stderr and not one escape sequence; a program whose terminal goes away while SIGHUP is
# ignored ends within two seconds.
. "$QUILL_E2E_LIB"

# vt220 and vt100 with LANG=C: the main screen's frame is line drawing (tmux marks such cells
# with SO and SI in a capture with attributes), at its place, with no "$<" anywhere.
# Every byte the pane receives is recorded too: enacs goes out once, before the first shift
# into the line-drawing set, and no padding mark at all.
for type in vt220 vt100; do
  E2E_TERM=$type E2E_LANG=C start_shell 80 25
  bytes="$E2E_WORK/$type.bytes"
  : > "$bytes"
  tm pipe-pane -t "$E2E_PANE" -o "cat >> '$bytes'"
  start_quill
  wait_for 'F1 Help' 10
  wait_for 'lqqqq' 10
  sleep 1  # the boxes finish opening
  screen | grep -q '\$<' && fail "$type: a padding mark is on the screen"
  top=$(row 5)
  [ "${top:4:71}" = "l$(printf 'q%.0s' $(seq 1 69))k" ] || fail "$type: the frame's top row is [$top]"
  screen_colours | sed -n 5p | grep -q $'\x0elqqq' || fail "$type: the frame is not in the line-drawing set"
  screen_colours | sed -n 6p | grep -q $'\x0ex' || fail "$type: the frame's side is not line drawing"
  screen | grep -q 'BASICS' || fail "$type: no BASICS folder"
  keys Escape
  expect_ended_cleanly
  tm pipe-pane -t "$E2E_PANE"
  enacs=$(infocmp -1 -x "$type" | sed -n 's/^\tenacs=\(.*\),$/\1/p' | sed 's/\\E/\x1b/g')
  smacs=$(infocmp -1 "$type" | sed -n 's/^\tsmacs=\(.*\),$/\1/p' | sed 's/\\E/\x1b/g; s/\$<[0-9]*>//; s/\^N/\x0e/')
  [ -n "$enacs" ] && [ -n "$smacs" ] || fail "$type: no enacs or smacs in terminfo"
  enacs=$(printf '%b' "$enacs"); smacs=$(printf '%b' "$smacs")
  count=$(LC_ALL=C grep -aoF -- "$enacs" "$bytes" | wc -l)
  [ "$count" = 1 ] || fail "$type: enacs was sent $count times"
  first_enacs=$(LC_ALL=C grep -aobF -- "$enacs" "$bytes" | head -n 1 | cut -d: -f1)
  first_smacs=$(LC_ALL=C grep -aobF -- "$smacs" "$bytes" | head -n 1 | cut -d: -f1)
  [ -n "$first_smacs" ] && [ "$first_enacs" -lt "$first_smacs" ] || fail "$type: enacs did not come before the first smacs"
  if LC_ALL=C grep -aqF '$<' "$bytes"; then fail "$type: a padding mark was sent"; fi
  echo "$type: enacs once at byte $first_enacs, the first smacs at byte $first_smacs, no padding"
  tm kill-server
done

# TERM=dumb: one line on stderr naming what is missing, a non-zero status, no ESC byte. What
# the program writes to its terminal is recorded through script(1).
start_shell 80 25
keys "TERM=dumb script -qec \"'$QUILL'\" /dev/null > '$E2E_WORK/dumb.out' 2>&1; echo DUMB-\"\"ENDED:\$?" Enter
wait_for 'DUMB-ENDED' 10
screen | grep -q 'DUMB-ENDED:0' && fail "a dumb terminal was not refused"
grep -q 'cannot show the screen: its terminfo entry has no cursor addressing (cup)' "$E2E_WORK/dumb.out" ||
  fail "no message naming what is missing: $(cat "$E2E_WORK/dumb.out")"
[ "$(wc -l < "$E2E_WORK/dumb.out")" -eq 1 ] || fail "more than one line: $(cat "$E2E_WORK/dumb.out")"
if LC_ALL=C grep -q $'\x1b' "$E2E_WORK/dumb.out"; then fail "an escape sequence was written to the dumb terminal"; fi
tm kill-server

# SIGHUP ignored (trap '' HUP), then the terminal goes away with its tmux session: the program
# sees the hang-up on its terminal and ends within two seconds.
start_shell 80 25
keys "trap '' HUP; '$QUILL'" Enter
wait_ready 25
pid=$(quill_pid)
[ -n "$pid" ] || fail "no running program"
tm kill-session -t e2e
gone=0
for _ in $(seq 1 20); do
  kill -0 "$pid" 2>/dev/null || { gone=1; break; }
  sleep 0.1
done
[ "$gone" = 1 ] || { ps -o pid,stat,pcpu,cmd -p "$pid" >&2; fail "the program still runs 2 s after its terminal went away"; }
echo PASS
