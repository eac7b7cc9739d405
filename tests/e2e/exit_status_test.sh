# The exit statuses of the built program: 0 success, 1 a search that found nothing, 2 bad usage,
# a file that could not be read, no terminal, an unset or unknown TERM; -h and -V are --help
# and --version; the reader starts on a directory named on the command line.
. "$QUILL_E2E_LIB"

library=$(fresh_library)
cd "$E2E_WORK"

# status EXPECTED STDERR-PATTERN ARGS...: the program, its standard input not a terminal.
status() {
  local expected=$1 pattern=$2 got
  shift 2
  set +e
  "$QUILL" "$@" </dev/null >"$E2E_WORK/out" 2>"$E2E_WORK/err"
  got=$?
  set -e
  [ "$got" = "$expected" ] || fail "quill $* ended with $got, not $expected: $(cat "$E2E_WORK/err")"
  if [ -n "$pattern" ]; then
    grep -q -- "$pattern" "$E2E_WORK/err" || fail "quill $*: no '$pattern' in: $(cat "$E2E_WORK/err")"
  else
    [ ! -s "$E2E_WORK/err" ] || fail "quill $* said: $(cat "$E2E_WORK/err")"
  fi
}

status 0 "" -h
grep -q '^Usage: quill' "$E2E_WORK/out" || fail "-h is not the help"
status 0 "" -V
grep -q '^quill (Lantern Reader) ' "$E2E_WORK/out" || fail "-V is not the version"
status 0 "" --library "$library" --list
status 1 "" --library "$library" --search --subject NOSUCHSUBJECT
status 2 "unknown option -x" -x
status 2 "unknown option -x" --library "$library" --list -x
status 2 "unknown option --bogus" --bogus
status 2 "AI.YEW has 3 snippets; there is no 9" --library "$library" --show AI 9
status 2 "/etc/passwd: not a directory" --library /etc/passwd --list
status 2 "/etc/passwd: not a directory" --library /etc/passwd
status 2 "nowhere: no such directory" --library nowhere
status 2 "standard input and output must be a terminal"
status 2 "standard input and output must be a terminal" "$library" /NS
printf X >> "$library/AI.IDX"
status 0 "" --library "$library" --show AI 1
truncate -s 50 "$library/DOS.YEW"
status 2 "DOS.IDX: damaged index: entry 1 points outside DOS.YEW" --library "$library" --search --body VERSION DOS

# In a terminal: TERM unset or unknown ends with 2 and says why.
start_shell 80 25
keys "env -u TERM '$QUILL'; echo UNSET-ENDED:\$?" Enter
wait_for 'UNSET-ENDED:2' 10
screen | grep -q "terminal type is not set" || fail "an unset TERM is not named"
keys "TERM=no-such-terminal '$QUILL'; echo UNKNOWN-ENDED:\$?" Enter
wait_for 'UNKNOWN-ENDED:2' 10
keys clear Enter

# The reader on a directory named on the command line, from elsewhere.
library=$(fresh_library)
keys "cd /" Enter
start_quill "'$library'" /NS
wait_ready 25
screen | grep -q 'AI' || fail "the reader does not show the library's packets"
keys Escape
expect_ended_cleanly
screen | grep -q 'QUILL-ENDED:0' || fail "the reader did not end with 0"
keys clear Enter
start_quill --library "'$library'" /NS
wait_ready 25
keys Escape
expect_ended_cleanly
echo PASS
