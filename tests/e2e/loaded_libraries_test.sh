# The shell commands and a start without music load only the C and C++ run-time libraries and
# the terminal library: the print server's client, the song decoder and the sound server's
# client (with all they bring along) are opened only when the user prints or the music starts.
. "$QUILL_E2E_LIB"

# Libraries a run may load, by their names without the version (and the sanitizers' run-time
# libraries in a sanitizer build).
allowed='^(ld-linux-x86-64|ld-linux-aarch64|ld-linux|linux-vdso|libc|libm|libstdc\+\+|libgcc_s|libtinfo|libncursesw|libtinfow|libasan|libubsan)$'

check_names() {
  local what=$1 name bad=""
  while read -r name; do
    [ -n "$name" ] || continue
    echo "$name" | grep -Eq "$allowed" || bad="$bad $name"
  done
  [ -z "$bad" ] || fail "$what loads$bad"
}

# The libraries the dynamic loader initialised for one shell command.
shell_libraries() {
  LD_DEBUG=libs "$QUILL" "$@" 2>&1 >/dev/null | sed -n 's/.*calling init: //p' |
    sed 's|.*/||; s/\.so.*//' | sort -u
}

library=$(fresh_library)
cd "$library"
for command in "--version" "--list" "--list AI" "--search --body PRINT" "--show AI 1"; do
  # shellcheck disable=SC2086
  names=$(shell_libraries $command)
  echo "$names" | grep -qx 'libc' || fail "LD_DEBUG shows no libraries for $command"
  echo "$names" | check_names "quill $command"
done

# The reader on its main screen, without music: what its memory maps hold.
start_shell 80 25
start_quill /NS
wait_ready 25
pid=$(quill_pid)
[ -n "$pid" ] || fail "the reader is not running"
grep -o '[^/ ]*\.so[.0-9]*$' "/proc/$pid/maps" | sed 's/\.so.*//' | sort -u | check_names "the reader"
keys Escape
expect_ended_cleanly
echo PASS
