# The reader's start reads the library's directory once, also when every name the start looks
# up is spelled in another case on the disk (each look-up then goes through the listing): the
# library's files renamed to lower case, the reader started under strace, its opens of the
# library directory to read it counted. The folders show the packets all the same.
. "$QUILL_E2E_LIB"

require_strace "the program's calls cannot be seen"

start_shell 80 25
library="$E2E_WORK/library"
for file in "$library"/*; do
  name=$(basename "$file")
  mv "$file" "$library/$(printf '%s' "$name" | tr 'A-Z' 'a-z')"
done
ls "$library" | grep -q '^ai\.yew$' || fail "the library was not renamed to lower case"

trace="$E2E_WORK/trace"
keys "clear; strace -f -qq -e trace=openat -o '$trace' '$QUILL' /NS" Enter
wait_ready 25
row 8 | grep -q '│ AI       ↑' || fail "the first packet is not on the first row: [$(row 8)]"
reads=$(grep -c "openat(AT_FDCWD, \"$library\", O_RDONLY|O_NONBLOCK|O_CLOEXEC|O_DIRECTORY)" "$trace" || true)
[ "$reads" = 1 ] || fail "the start read the library's directory $reads times"

keys Escape
wait_for 'e2e\$' 10
echo PASS
