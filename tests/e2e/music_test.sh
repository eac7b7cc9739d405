# Background music in a real terminal against a sound server of the test's own: the reader
# plays and marks "Music!", /NS keeps it silent, a song named on the command line is found
# with ".GDM" added, a missing song file is not created, a text file given as the song ends
# the program with the kit's message, a server that stalls or goes away holds neither the
# reader nor its end, and a missing server is reported before the screen.
. "$QUILL_E2E_LIB"
. "$(dirname "$0")/sound.sh"
trap 'stop_sound_server; e2e_cleanup' EXIT

if ! start_sound_server > "$E2E_WORK/why"; then
  echo "SKIP: $(cat "$E2E_WORK/why")"
  exit 0
fi
set_music_on 1
music_cell() { row 25 | grep -o '(.) Music!'; }

start_shell 80 25
keys "export PULSE_SERVER='$SOUND_ADDRESS' PULSE_CLIENTCONFIG='$SOUND_DIR/client.conf'; clear" Enter
sleep 0.2

# Plays, and the status line says so.
start_quill
wait_ready 25
[ "$(music_cell)" = "(√) Music!" ] || fail "Music! is not checked: [$(music_cell)]"
peak=$(record_peak 2)
[ "$peak" -gt 1000 ] || fail "the null sink heard nothing while the music played (peak $peak)"
keys Escape
expect_ended_cleanly
[ -z "$(sound_pactl list short sink-inputs)" ] || fail "the music's stream outlived the program"

# /NS: silent and unchecked.
keys clear Enter
start_quill /ns
wait_ready 25
[ "$(music_cell)" = "( ) Music!" ] || fail "Music! is checked with /NS: [$(music_cell)]"
peak=$(record_peak 2)
[ "$peak" -lt 100 ] || fail "the null sink heard something with /NS (peak $peak)"
keys Escape
expect_ended_cleanly

# A song named without a dot: SONG.GDM from the current directory.
head -c 47474 "$QUILL_BLOCK" > "$E2E_WORK/library/SONG.GDM"
keys clear Enter
start_quill song
wait_ready 25
[ "$(music_cell)" = "(√) Music!" ] || fail "SONG.GDM did not play: [$(music_cell)]"
keys Escape
expect_ended_cleanly

# A missing song file: reported, not created, and the reader starts silently.
keys clear Enter
start_quill NOSUCH
wait_for 'File does NOT Exist\.' 5
wait_ready 25
[ "$(music_cell)" = "( ) Music!" ] || fail "Music! is checked without a song: [$(music_cell)]"
keys Escape
expect_ended_cleanly
ls "$E2E_WORK/library" | grep -qi nosuch && fail "the missing song file was created"

# A text file as the song: the kit's message, the program ends, the terminal is as before.
printf 'Not a song at all.\r\n' > "$E2E_WORK/library/NOTES.TXT"
keys clear Enter
start_quill NOTES.TXT
wait_for 'QUILL-ENDED:[1-9]' 10
screen | grep -q 'Could not autodetect module type' || fail "the song's message is not shown"
expect_ended_cleanly

# The server stalls while the reader plays: the reader still answers and ends at once.
keys clear Enter
start_quill
wait_ready 25
freeze_sound_server
before=$(row 21)
keys Down
sleep 0.3
[ "$(row 21)" != "$before" ] || fail "the reader did not answer while the server stalled"
ended_at=$(date +%s)
keys Escape
expect_ended_cleanly
[ $(( $(date +%s) - ended_at )) -le 4 ] || fail "the end waited for the stalled server"
thaw_sound_server

# The server goes away while the reader plays: the music ends quietly, the reader goes on.
keys clear Enter
start_quill
wait_ready 25
stop_sound_server || fail "the sound server did not end"
keys Down
sleep 0.3
pgrep -f "^$QUILL" >/dev/null || fail "the reader ended with the sound server"
keys Escape
expect_ended_cleanly

# No server: the driver's message on the start-up screen, then the reader without music.
keys clear Enter
start_quill
wait_for 'Sound device does not respond' 5
wait_ready 25
[ "$(music_cell)" = "( ) Music!" ] || fail "Music! is checked without a server: [$(music_cell)]"
keys Escape
expect_ended_cleanly
echo PASS
