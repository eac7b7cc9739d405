# A real xterm (on a virtual X server): Alt+C opens CUSTOM in a stock xterm, which by itself
# would send Alt+C as an 8-bit character; with TERM=vt100 in the C locale the frames are drawn
# as lines, not as "lqqqk" letters. The screen's text is read with xterm's print-immediate
# (bound to F12 here), which prints line-drawing cells as their letters, so the frames are
# looked for in the X server's frame buffer; keys are typed through the X test extension.
. "$QUILL_E2E_LIB"

for tool in Xvfb xterm xdotool; do
  if ! command -v "$tool" > /dev/null; then
    echo "SKIP: $tool is not installed (tools/install-deps.sh installs it)"
    exit 0
  fi
done

xvfb_pid=""
xterm_pid=""
xterm_cleanup() {
  [ -z "$xterm_pid" ] || e2e_end_pid "$xterm_pid"
  [ -z "$xvfb_pid" ] || e2e_end_pid "$xvfb_pid"
  e2e_cleanup
}
trap xterm_cleanup EXIT

: > "$E2E_WORK/display"
mkdir "$E2E_WORK/frame"
Xvfb -displayfd 3 -nolisten tcp -screen 0 800x600x24 -fbdir "$E2E_WORK/frame" \
  3> "$E2E_WORK/display" 2> "$E2E_WORK/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 1 100); do [ -s "$E2E_WORK/display" ] && break; sleep 0.05; done
[ -s "$E2E_WORK/display" ] || fail "the X server did not start: $(cat "$E2E_WORK/xvfb.log")"
export DISPLAY=":$(cat "$E2E_WORK/display")"

# start_xterm TERM LANG [XTERM OPTIONS...]: the program in a stock xterm of 80x25; when it
# ends, its status and whether the terminal modes came back are left in files.
start_xterm() {
  local type=$1 lang=$2 library
  shift 2
  library=$(fresh_library)
  rm -f "$E2E_WORK/status" "$E2E_WORK/tty" "$E2E_WORK/after"
  cat > "$E2E_WORK/run.sh" <<EOF
#!/bin/sh
cd '$library'
saved=\$(stty -g)
TERM=$type '$QUILL'
echo \$? > '$E2E_WORK/status'
[ "\$(stty -g)" = "\$saved" ] && echo SAME > '$E2E_WORK/tty' || echo CHANGED > '$E2E_WORK/tty'
# What the next key sends, now that the program has given the terminal back.
stty raw -echo
head -c 2 > '$E2E_WORK/after'
stty "\$saved"
EOF
  chmod +x "$E2E_WORK/run.sh"
  LANG=$lang LC_ALL=$lang xterm -geometry 80x25+0+0 "$@" \
    -xrm "XTerm*printFileImmediate: $E2E_WORK/shot" -xrm 'XTerm*printAttributes: 0' \
    -xrm 'XTerm*VT100.translations: #override <Key>F12: print-immediate()' \
    -e "$E2E_WORK/run.sh" 2> "$E2E_WORK/xterm.log" &
  xterm_pid=$!
  for _ in $(seq 1 100); do
    window=$(xdotool search --onlyvisible --pid "$xterm_pid" 2> /dev/null | head -n 1 || true)
    [ -n "$window" ] && break
    sleep 0.05
  done
  [ -n "$window" ] || fail "no xterm window: $(cat "$E2E_WORK/xterm.log")"
  xdotool windowfocus --sync "$window"
}

# shot: what the xterm shows now, as text.
shot() {
  rm -f "$E2E_WORK"/shot*
  xdotool key F12
  for _ in $(seq 1 100); do
    set -- "$E2E_WORK"/shot*
    [ -s "$1" ] && { sleep 0.05; cat "$1"; return; }
    sleep 0.02
  done
  echo "(no picture of the screen)"
}

# until_shown PATTERN SECONDS
until_shown() {
  local deadline=$(( $(date +%s) + $2 ))
  while ! shot | grep -Eq -- "$1"; do
    [ "$(date +%s)" -le "$deadline" ] || { shot >&2; fail "the xterm did not show /$1/ within $2 s"; }
    sleep 0.2
  done
}

# drawn_lines: how many pixel rows of the screen hold a horizontal line one pixel thin and at
# least 300 pixels long (a frame drawn with line-drawing characters; letters make none). The
# frame buffer is an XWD image of 32-bit pixels.
drawn_lines() {
  local image="$E2E_WORK/frame/Xvfb_screen0" header width height stride colours
  header=$(od -An -v -tu4 --endian=big -N 100 "$image")
  set -- $header
  width=$5 height=$6 stride=${13} colours=${20}
  od -An -v -tx4 -w"$stride" -j $(($1 + colours * 12)) -N $((stride * height)) "$image" |
    awk -v width="$width" '
      { for (x = 1; x <= width; x++) { above[x] = here[x]; here[x] = below[x]; below[x] = $x } }
      NR >= 3 {
        run = 1
        for (x = 2; x <= width + 1; x++) {
          if (x <= width && here[x] == here[x - 1]) { run++; continue }
          if (run >= 300) {
            thin = 0
            for (k = x - run; k < x; k++) if (above[k] != here[k] && below[k] != here[k]) thin++
            if (thin >= run * 0.9) { lines++; break }
          }
          run = 1
        }
      }
      END { print lines + 0 }'
}

# until_ended: the program has ended with status 0 and given the terminal modes back.
until_ended() {
  for _ in $(seq 1 100); do [ -s "$E2E_WORK/tty" ] && break; sleep 0.05; done
  [ -s "$E2E_WORK/tty" ] || fail "the program did not end"
  [ "$(cat "$E2E_WORK/status")" = 0 ] || fail "the program ended with $(cat "$E2E_WORK/status")"
  [ "$(cat "$E2E_WORK/tty")" = SAME ] || fail "the terminal modes were not restored"
}

# end_xterm: the xterm has closed with the script it ran.
end_xterm() {
  for _ in $(seq 1 40); do kill -0 "$xterm_pid" 2> /dev/null || break; sleep 0.05; done
  e2e_end_pid "$xterm_pid"
  xterm_pid=""
}

# A stock xterm in a UTF-8 locale: Alt+C (which xterm would send as "ã" unless asked for the
# ESC prefix) opens the CUSTOM folder; once the program has ended, xterm's own Alt is back.
start_xterm xterm-256color C.UTF-8 -u8
until_shown '↑' 10
sleep 0.3
shot | grep -q 'MYCODE' && fail "CUSTOM is open before Alt+C"
xdotool key alt+c
until_shown '│ MYCODE ' 5
xdotool key Escape
until_ended
# At exit xterm is back to its own Alt: Alt+C is "ã" (C3 A3) again, not ESC c.
sleep 0.2
xdotool key alt+c
for _ in $(seq 1 50); do [ "$(stat -c %s "$E2E_WORK/after" 2> /dev/null || echo 0)" = 2 ] && break; sleep 0.05; done
[ "$(od -An -tx1 "$E2E_WORK/after" | tr -d ' ')" = c3a3 ] ||
  fail "after the program, Alt+C sends [$(od -An -tx1 "$E2E_WORK/after")], not xterm's own c3 a3"
end_xterm

# TERM=vt100 in the C locale: xterm is then an 8-bit terminal whose line drawing is reached
# through enacs and SO; the frames are lines.
start_xterm vt100 C
until_shown 'BASICS' 10
sleep 1
shot | grep -q '\$<' && fail "vt100: a padding mark is on the screen"
lines=$(drawn_lines)
echo "vt100: $lines pixel rows hold a drawn line"
[ "$lines" -ge 2 ] || fail "vt100: the frames are not drawn as lines ($lines line rows)"
xdotool key Escape
until_ended
xdotool key a b
end_xterm
echo PASS
