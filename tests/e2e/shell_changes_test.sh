# The shell commands that change the library, on the built program: a folder of BASIC sources
# (code page 437, UTF-8 and ASCII ones) imported, shown and exported back; add, delete, move
# and install with --json read by jq; and what each of them refuses, with status 2, one line
# on standard error and the library left as it was.
. "$QUILL_E2E_LIB"

command -v jq >/dev/null || { echo "SKIP: jq is not installed (tools/install-deps.sh installs it)"; exit 0; }
library=$(fresh_library)
q() { "$QUILL" --library "$library" "$@"; }

# Sources as a user keeps them: DOS line ends, one in code page 437, one in UTF-8, one ASCII
# without a comment (named by its file), and a file that is not BASIC.
src="$E2E_WORK/sources"
mkdir -p "$src"
printf "' Box drawn in code page 437\r\nPRINT \"\xDA\xC4\xC4\xBF caf\x82 \xAB\"\r\nPRINT \"\xC0\xC4\xC4\xD9\"\r\n" > "$src/BOX437.BAS"
printf "REM Greeting in UTF-8\r\nPRINT \"caf\xc3\xa9 \xc2\xbd \xe2\x94\x80\xe2\x94\x80\"\r\n" > "$src/greet.bas"
printf "FOR I = 1 TO 3\r\n  PRINT I\r\nNEXT I\r\n" > "$src/Loop.Bas"
printf "not basic\r\n" > "$src/README.TXT"

q --import "$src" ROUND --author "Ann Lee" --json > "$E2E_WORK/import.json" || fail "--import failed"
jq -e -s 'length==3 and (map(.number)==[1,2,3]) and (map(.subject)==["BOX DRAWN IN CODE PAGE 437","GREETING IN UTF-8","LOOP"])
  and (map(.stored)==["bytes","utf8","bytes"]) and .[0].created==true and .[1].created==false
  and all(.[]; .action=="add" and .packet=="ROUND" and .file=="ROUND.YEW")' "$E2E_WORK/import.json" >/dev/null ||
  fail "--import --json: $(cat "$E2E_WORK/import.json")"

# --show gives each source's text (in this UTF-8 locale; DOS line ends become the shell's).
expect_shown() {
  q --show ROUND "$1" > "$E2E_WORK/shown" || fail "--show ROUND $1 failed"
  cmp -s "$E2E_WORK/shown" "$2" || fail "--show ROUND $1 is not its source: $(od -c "$E2E_WORK/shown" | head -5)"
}
iconv -f CP437 -t UTF-8 "$src/BOX437.BAS" | tr -d '\r' > "$E2E_WORK/box.utf8"
tr -d '\r' < "$src/greet.bas" > "$E2E_WORK/greet.utf8"
tr -d '\r' < "$src/Loop.Bas" > "$E2E_WORK/loop.txt"
expect_shown 1 "$E2E_WORK/box.utf8"
expect_shown 2 "$E2E_WORK/greet.utf8"
expect_shown 3 "$E2E_WORK/loop.txt"

# --export: each file is its source's bytes after the five comment lines; the code page 437
# source byte for byte, the UTF-8 one in code page 437.
mkdir -p "$E2E_WORK/out"
q --export ROUND "$E2E_WORK/out" >/dev/null || fail "--export ROUND failed"
expect_exported() {
  [ -f "$E2E_WORK/out/$1" ] || fail "no $1 exported: $(ls "$E2E_WORK/out")"
  tail -c +"$(( $(head -n 5 "$E2E_WORK/out/$1" | wc -c) + 1 ))" "$E2E_WORK/out/$1" > "$E2E_WORK/body"
  cmp -s "$E2E_WORK/body" "$2" || fail "$1 does not hold its source's bytes"
}
iconv -f UTF-8 -t CP437 "$src/greet.bas" > "$E2E_WORK/greet.437"
expect_exported BOX437.BAS "$src/BOX437.BAS"
expect_exported GREET.BAS "$E2E_WORK/greet.437"
expect_exported LOOP.BAS "$src/Loop.Bas"

# --add: from a file and from standard input, the new number printed; a UTF-8 file with a
# character outside code page 437 stored as its bytes, and said.
[ "$(q --add ROUND "$src/Loop.Bas" --subject "again" --author Bo)" = 4 ] || fail "--add did not print 4"
printf 'PRINT "\xe6\x97\xa5"\n' | q --add ROUND - --subject kanji --author Bo --code-of QB --json \
  > "$E2E_WORK/add.json" 2> "$E2E_WORK/add.err" || fail "--add - failed"
jq -e '.number==5 and .stored=="utf8-as-bytes" and .subject=="KANJI" and .created==false' "$E2E_WORK/add.json" >/dev/null ||
  fail "--add --json: $(cat "$E2E_WORK/add.json")"
grep -q "stored as its bytes" "$E2E_WORK/add.err" || fail "the UTF-8 bytes are not told"
[ "$(q --list ROUND --json | jq -r 'select(.number==4) | .extractName')" = LOOP.BAS ] || fail "the extract name"

# --move and --delete.
q --move ROUND 5 SPARE --json | jq -e '.target=="SPARE" and .targetNumber==1 and .created==true' >/dev/null ||
  fail "--move --json"
q --delete ROUND 4 --json | jq -e '.action=="delete" and .number==4 and .subject=="AGAIN" and .packetRemoved==false' >/dev/null ||
  fail "--delete --json"
q --delete SPARE 1 --json | jq -e '.packetRemoved==true' >/dev/null || fail "--delete of the last snippet"
[ ! -e "$library/SPARE.YEW" ] && [ ! -e "$library/SPARE.IDX" ] || fail "the emptied packet stayed"
[ "$(q --list ROUND --json | jq -s length)" = 3 ] || fail "ROUND does not hold 3 snippets"

# --install: the waiting archives, as the start installs them.
cp "$QUILL_SAMPLES/../sample-archives/"* "$library/"
q --install --json > "$E2E_WORK/install.json" || fail "--install failed"
jq -e -s 'length==4 and .[0].archive=="YEW9601.CDE" and .[0].packet=="DOS" and .[0].created==false
  and .[1].packet=="NEWBITS" and .[1].created==true and .[3].archive=="TUT9601.TCD"' "$E2E_WORK/install.json" >/dev/null ||
  fail "--install --json: $(cat "$E2E_WORK/install.json")"
[ -z "$(ls "$library" | grep -E '\.(CDE|UPD|TCD|TUP)$')" ] || fail "an installed archive stayed"
[ "$(q --list DOS --json | jq -r 'select(.number==4) | .mark')" = new ] || fail "the installed snippet is not new"

# A packet of 999 snippets, the most a packet holds, imported in one change.
mkdir -p "$E2E_WORK/many"
for i in $(seq 1 999); do printf "' Snippet %s\r\nPRINT %s\r\n" "$i" "$i" > "$E2E_WORK/many/S$i.BAS"; done
q --import "$E2E_WORK/many" FULL --custom > "$E2E_WORK/many.txt" || fail "--import of 999 files failed"
tail -n 1 "$E2E_WORK/many.txt" | grep -q '^999 snippets added to FULL.CST (a new packet)\.$' || fail "the 999: $(tail -n 1 "$E2E_WORK/many.txt")"
q --add MYCODE "$src/Loop.Bas" --custom --subject one --author me >/dev/null || fail "--add to MYCODE failed"

# Another copy changing the library: its lock held for the length of the cases that need it.
hold_lock() {
  # One process holding the lock on its own descriptor, ended by its id.
  (exec 9>>"$library/QUILL.LCK"; flock 9; exec sleep 60) &
  locker=$!
  for _ in $(seq 1 50); do flock -n "$library/QUILL.LCK" true || return 0; sleep 0.02; done
  fail "the lock was not taken"
}
archive_and_lock() { cp "$QUILL_SAMPLES/../sample-archives/YEW9601."* "$library/"; hold_lock; }
release_lock() { e2e_end_pid "$locker"; ! kill -0 "$locker" 2>/dev/null || fail "the lock holder did not end"; locker=; }
locker=
trap 'if [ -n "$locker" ]; then e2e_end_pid "$locker"; fi; e2e_cleanup' EXIT

# Refusals: status 2, one line on standard error, nothing on standard output, the library as
# it was. Each case: what it is, a step that prepares it, the command.
packet_outside() { cp "$library/AI.IDX" "$E2E_WORK/AI.IDX"; printf ' 99999999 ' | dd of="$library/AI.IDX" bs=1 seek=79 conv=notrunc status=none; }
read_only() { chmod a-w "$library/AI.YEW" "$library/AI.IDX"; }
bad_list() { cp "$QUILL_SAMPLES/../sample-archives/YEW9601.CDE" "$library/"; printf 'JUNK' > "$library/YEW9601.UPD"; }
restore() {
  chmod u+w "$library/AI.YEW" "$library/AI.IDX"
  [ ! -f "$E2E_WORK/AI.IDX" ] || mv "$E2E_WORK/AI.IDX" "$library/AI.IDX"
  rm -f "$library/YEW9601.CDE" "$library/YEW9601.UPD"
}
ran=0
while IFS='|' read -r what prepare pattern args; do
  [ -n "$what" ] || continue
  ran=$((ran + 1))
  [ "$prepare" = - ] || $prepare
  before=$(cd "$library" && ls -l --time-style=+%s.%N | md5sum; cat ./* | md5sum)
  set +e
  eval "q $args" > "$E2E_WORK/out.txt" 2> "$E2E_WORK/err.txt"
  status=$?
  set -e
  after=$(cd "$library" && ls -l --time-style=+%s.%N | md5sum; cat ./* | md5sum)
  [ "$status" = 2 ] || fail "$what: ended with $status: $(cat "$E2E_WORK/err.txt")"
  [ "$(wc -l < "$E2E_WORK/err.txt")" = 1 ] && grep -q "^quill: .*$pattern" "$E2E_WORK/err.txt" ||
    fail "$what: said: $(cat "$E2E_WORK/err.txt")"
  [ ! -s "$E2E_WORK/out.txt" ] || fail "$what: printed $(cat "$E2E_WORK/out.txt")"
  [ "$before" = "$after" ] || fail "$what: the library changed"
  restore
  [ -z "$locker" ] || release_lock
done <<CASES
add: a name with a path|-|not a packet name|--add ../AI "$src/Loop.Bas" --subject x --author y
add: a missing file|-|nowhere.bas: No such file|--add AI nowhere.bas --subject x --author y
add: a folder|-|is a directory|--add AI "$src" --subject x --author y
add: a read-only packet|read_only|AI.YEW: the file or its folder is write protected|--add AI "$src/Loop.Bas" --subject x --author y
add: no subject|-|--add takes a packet|--add AI "$src/Loop.Bas" --author y
add: a damaged packet|packet_outside|AI.IDX: damaged index: entry 2 points outside AI.YEW; nothing added|--add AI "$src/Loop.Bas" --subject x --author y
import: a damaged packet|packet_outside|AI.IDX: damaged index: entry 2 points outside AI.YEW; nothing imported|--import "$src" AI
import: a name with a path|-|not a packet name|--import "$src" /tmp/AI
import: a missing folder|-|no such directory|--import "$E2E_WORK/none" AI
import: a read-only packet|read_only|write protected|--import "$src" AI
delete: a name with a path|-|not a packet name|--delete ../AI 1
delete: a missing packet|-|no packet NOPE here|--delete NOPE 1
delete: no such snippet|-|AI.YEW has 3 snippets; there is no 4|--delete AI 4
delete: a read-only packet|read_only|the file or its folder is write protected|--delete AI 1
delete: a damaged packet|packet_outside|AI.IDX|--delete AI 1
delete: a tutorial|-|is a tutorial|--delete QBTUTOR 1
move: a target with a path|-|not a packet name|--move AI 1 ../EV
move: an absolute target|-|not a packet name|--move AI 1 /srv/QZ
move: a read-only packet|read_only|write protected|--move AI 1 OTHER
move: a damaged packet|packet_outside|AI.IDX|--move AI 1 OTHER
move: to itself|-|already|--move AI 1 ai
install: a name with a path|-|not an archive of the library|--install ../YEW9601.CDE
install: a missing archive|-|no such archive here|--install YEW9999.CDE
install: a damaged list|bad_list|YEW9601.CDE: |--install
add: a full packet|-|FULL.CST is full: a packet holds at most 999 snippets|--add FULL "$src/Loop.Bas" --custom --subject x --author y
import: into a full packet|-|FULL.CST is full|--import "$src" FULL --custom
move: into a full packet|-|FULL.CST is full|--move MYCODE 1 FULL
add: another copy changing|hold_lock|another copy of the reader is changing the library|--add AI "$src/Loop.Bas" --subject x --author y
import: another copy changing|hold_lock|another copy of the reader is changing the library|--import "$src" AI
delete: another copy changing|hold_lock|another copy of the reader is changing the library|--delete AI 1
move: another copy changing|hold_lock|another copy of the reader is changing the library|--move AI 1 OTHER
install: another copy changing|archive_and_lock|another copy of the reader is changing the library|--install YEW9601.CDE
CASES
[ "$ran" -gt 0 ] || fail "no refusal case ran"

# In the reader, at 80x25: the imported UTF-8 source shows as it was written.
start_shell 80 25
q --import "$src" ROUND --author "Ann Lee" >/dev/null || fail "--import into a fresh library failed"
start_quill /NS
wait_ready 25
keys R
sleep 0.2
keys Enter
wait_for 'ROUND\.IDX' 5
keys Down
sleep 0.2
keys Enter
wait_for 'GREETING IN UTF-8 by Ann Lee' 5
screen | grep -q 'PRINT "café ½ ──"' || fail "the reader does not show the UTF-8 source as written"
keys Escape
sleep 0.2
keys Escape
sleep 0.2
keys Escape
expect_ended_cleanly
echo PASS
