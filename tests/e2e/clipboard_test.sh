# Ctrl+Ins in the source viewer puts the snippet's text on the clipboard through the OSC 52
# escape; tmux, with set-clipboard on, keeps it as its paste buffer.
. "$QUILL_E2E_LIB"
here=$(dirname "$0")
counsel="$here/../../samples/basics/AI/01-counsel.txt"

start_shell 80 25
tm set-option -s set-clipboard on >/dev/null
tm delete-buffer >/dev/null 2>&1 || true
start_quill
wait_ready 25
open_first_snippet
sleep 0.3
keys C-IC
wait_for 'The snippet is on the clipboard' 5
for _ in $(seq 1 30); do tm show-buffer >/dev/null 2>&1 && break; sleep 0.1; done
sed -n '/^----$/,$p' "$counsel" | tail -n +2 > "$E2E_WORK/expected.txt"
tm show-buffer > "$E2E_WORK/buffer.txt" 2>/dev/null || fail "tmux has no paste buffer after Ctrl+Ins"
cmp "$E2E_WORK/buffer.txt" "$E2E_WORK/expected.txt" >&2 || fail "the buffer is not the snippet's text"
wait_gone 'The snippet is on the clipboard' 5
keys Escape; wait_for 'AI\.IDX' 5
keys Escape; wait_ready 25
keys Escape
expect_ended_cleanly
echo PASS
