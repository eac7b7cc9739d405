# A shell command reads the library's directory once, however many of its steps look at it:
# the look for an interrupted change, the folder's packets and the case-blind look-ups of a
# library whose files are named in lower case share one listing.
. "$QUILL_E2E_LIB"

require_strace "the directory reads cannot be counted"

# directory_reads LIBRARY COMMAND...: how often the command opened LIBRARY as a directory.
directory_reads() {
  local library=$1
  shift
  strace -f -e trace=openat -o "$E2E_WORK/trace" "$QUILL" --library "$library" "$@" \
    > "$E2E_WORK/out" 2>&1 || true
  grep -c "\"$library\", O_RDONLY.*O_DIRECTORY" "$E2E_WORK/trace" || true
}

library=$(fresh_library)
lower="$E2E_WORK/lower"
mkdir "$lower"
for file in "$library"/*; do cp "$file" "$lower/$(basename "$file" | tr 'A-Z' 'a-z')"; done

for dir in "$library" "$lower"; do
  for command in "--list" "--list AI" "--search --body PRINT" "--show AI 1"; do
    # shellcheck disable=SC2086
    reads=$(directory_reads "$dir" $command)
    grep -q . "$E2E_WORK/out" || fail "quill $command in $dir printed nothing"
    [ "$reads" -le 1 ] || fail "quill $command in $dir read the library's directory $reads times"
  done
done
# The lower-case library lists as the upper-case one does.
"$QUILL" --library "$library" --list > "$E2E_WORK/upper.list"
"$QUILL" --library "$lower" --list > "$E2E_WORK/lower.list"
cmp -s "$E2E_WORK/upper.list" "$E2E_WORK/lower.list" || fail "the lower-case library lists otherwise"
echo PASS
