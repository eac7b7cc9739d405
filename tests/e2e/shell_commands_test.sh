# The shell commands of the built program: in a terminal their text is UTF-8 and nothing of
# the full screen appears; --json lines parse with jq and carry their fields; the exit
# statuses are those documented.
. "$QUILL_E2E_LIB"

library=$(fresh_library)
command -v jq >/dev/null || { echo "SKIP: jq is not installed (tools/install-deps.sh installs it)"; exit 0; }

# Every --json line is one object with the documented fields.
"$QUILL" --library "$library" --list --json > "$E2E_WORK/list.json" || fail "--list --json failed"
[ "$(wc -l < "$E2E_WORK/list.json")" = 9 ] || fail "not one line per packet"
jq -e -s 'all(.[]; (.folder|type)=="string" and (.packet|type)=="string" and (.file|type)=="string"
          and (.count|type)=="number" and (.topic|type)=="string")' "$E2E_WORK/list.json" >/dev/null ||
  fail "a --list --json line lacks its fields"
[ "$(jq -r 'select(.packet=="ALGOR") | .count' "$E2E_WORK/list.json")" = 335 ] || fail "ALGOR's count"
"$QUILL" --library "$library" --list AI --json | jq -e -s 'length==3 and .[0].mark=="new" and
  .[0].subject=="TINY COUNSELLOR CHAT PROGRAM" and .[0].lineCount==37 and .[0].codeOf=="QBASIC"
  and .[1].number==2' >/dev/null || fail "--list AI --json"

# Exit statuses: 0, and 2 with one line on standard error and nothing on standard output.
set +e
out=$("$QUILL" --library "$library" --show AI 9 2>"$E2E_WORK/err"); status=$?
set -e
[ "$status" = 2 ] || fail "--show AI 9 ended with $status"
[ -z "$out" ] || fail "--show AI 9 printed something"
[ "$(wc -l < "$E2E_WORK/err")" = 1 ] || fail "not one line of message: $(cat "$E2E_WORK/err")"

# In a terminal: UTF-8 marks and text, the shell prompt back, the terminal as it was.
start_shell 80 25
start_quill --list AI
wait_for 'QUILL-ENDED:0' 10
screen | grep -q '^  1 √ TINY COUNSELLOR CHAT PROGRAM' || fail "the list is not shown in UTF-8"
expect_ended_cleanly
keys clear Enter
keys "'$QUILL' --show MIXBAG 7 --header | head -n 3; echo SHOWN" Enter
wait_for '^SHOWN' 10
screen | grep -q "^' Subject: HELLO" || fail "the header lines are not shown"
echo PASS
