# A move into a packet whose file is a link to a device is refused in a box that says why;
# the packet, its index and the device link stay as they were, and no temporary file is left.
. "$QUILL_E2E_LIB"

start_shell 80 25
lib="$E2E_WORK/library"
ln -s /dev/zero "$lib/SINK.YEW"
before=$(cd "$lib" && sha256sum ALGOR.YEW ALGOR.IDX)
start_quill
wait_ready 25
keys Down Enter  # ALGOR, the second BASICS packet
wait_for 'ALGOR\.IDX' 5
keys M-m
wait_for 'Move snippet to:' 5
keys -l sink
keys Enter
wait_for 'The snippet was not moved\.' 5
screen | grep -q 'SINK.YEW: not a file' || fail "the box does not say why"
keys Enter
wait_gone 'The snippet was not moved' 5
keys Escape
wait_gone 'ALGOR\.IDX' 5
keys Escape
expect_ended_cleanly
[ "$(cd "$lib" && sha256sum ALGOR.YEW ALGOR.IDX)" = "$before" ] || fail "the packet changed"
[ "$(readlink "$lib/SINK.YEW")" = /dev/zero ] || fail "the link changed"
[ ! -e "$lib/SINK.IDX" ] || fail "an index was made for the device"
ls "$lib" | grep -q '^QL.*\.\$\$\$$' && fail "a temporary file was left"
echo PASS
