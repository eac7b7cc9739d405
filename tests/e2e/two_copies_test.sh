# Two copies of the reader on one library. Copy A deletes the first snippet of ALGOR while
# strace holds its first rename for three seconds (it holds the library's lock meanwhile);
# copy B's delete in ALGOR then waits a moment, is refused with the message that another copy
# is changing the library, and changes nothing; tried again once A is done, it succeeds.
# Nothing either copy showed as done is undone: ALGOR ends with both snippets gone and every
# other one there once.
. "$QUILL_E2E_LIB"

require_strace "no call can be slowed"

start_shell 80 25
library="$E2E_WORK/library"
before=$("$QUILL" --library "$library" --list ALGOR)
count=$(printf '%s\n' "$before" | wc -l)
first=$(printf '%s\n' "$before" | sed -n 1p | cut -c7-38 | sed 's/ *$//')
second=$(printf '%s\n' "$before" | sed -n 2p | cut -c7-38 | sed 's/ *$//')

# Copy A, in window 0, under strace: its first rename waits three seconds before it is made.
keys "clear; strace -f -o /dev/null -e trace=rename,renameat,renameat2 -e inject=rename,renameat,renameat2:delay_enter=3000000:when=1 '$QUILL'" Enter
wait_ready 25
keys Down Enter
wait_for 'ALGOR\.IDX' 5

# Copy B, in window 1, on the same library.
tm new-window -t e2e -c "$library" "env -i HOME=$E2E_WORK TERM=tmux-256color LANG=C.UTF-8 '$QUILL'"
E2E_PANE="e2e:1.0"
wait_ready 25
keys Down Enter
wait_for 'ALGOR\.IDX' 5

# A deletes its first snippet and is held inside the change.
E2E_PANE="e2e:0.0"
keys Delete; wait_for 'Delete this snippet' 5
keys y
sleep 0.5

# B's delete meets A's lock: refused with the message, nothing changed.
E2E_PANE="e2e:1.0"
keys Delete; wait_for 'Delete this snippet' 5
keys y
wait_for 'another copy of the reader is changing the library' 3
screen | grep -q 'The snippet was not deleted\.' || fail "B's refusal does not say what was not done"
keys Enter
wait_gone 'another copy of the reader' 3

# A finishes: its list shows one snippet fewer, the first one gone.
E2E_PANE="e2e:0.0"
for _ in $(seq 1 80); do
  [ "$("$QUILL" --library "$library" --list ALGOR | wc -l)" -eq $((count - 1)) ] && break
  sleep 0.1
done
[ "$("$QUILL" --library "$library" --list ALGOR | wc -l)" -eq $((count - 1)) ] ||
  fail "A's delete did not leave $((count - 1)) snippets"
wait_for "1   $second" 5

# B tries again (its list re-read), and now the change goes through.
E2E_PANE="e2e:1.0"
keys Escape; wait_gone 'ALGOR\.IDX' 5
keys Enter; wait_for 'ALGOR\.IDX' 5
keys Delete; wait_for 'Delete this snippet' 5
keys y
wait_gone 'Delete this snippet' 5
sleep 0.5
screen | grep -q 'another copy of the reader' && fail "B was refused with A done"

after=$("$QUILL" --library "$library" --list ALGOR)
[ "$(printf '%s\n' "$after" | wc -l)" -eq $((count - 2)) ] || fail "ALGOR does not hold $((count - 2)) snippets"
printf '%s\n' "$after" | grep -qF "$first" && fail "A's deleted snippet came back"
printf '%s\n' "$after" | grep -qF "$second" && fail "B's deleted snippet is still there"
[ -z "$(ls "$library" | grep -E '^QL.*\$\$\$$|^QUILL\.JNL$' || true)" ] || fail "a change left files behind"

keys Escape; wait_gone 'ALGOR\.IDX' 5; keys Escape
E2E_PANE="e2e:0.0"
keys Escape; wait_gone 'ALGOR\.IDX' 5; keys Escape
wait_for 'e2e\$' 10
echo PASS
