# An installed program that its user may not change: `cmake --install` into a prefix, the
# program file left to root and run as another user (or, for a user who is not root, a
# program file and directory without write permission). The first start shows the settings
# screen once, the next start goes straight to the folders with the colour scheme chosen,
# the settings live in the user's ~/.config/quill/, and the program file stays byte for byte
# as installed; its shell commands work in a library the user may not write to.
. "$QUILL_E2E_LIB"

build_dir=$(dirname "$QUILL_BLOCK")
prefix="$E2E_WORK/prefix"
home="$E2E_WORK/home"
cmake --install "$build_dir" --prefix "$prefix" >/dev/null || fail "cmake --install failed"
installed="$prefix/bin/quill"
[ -x "$installed" ] || fail "no program under the prefix"
[ -f "$prefix/share/man/man1/quill.1" ] || fail "no manual page under the prefix"
cmp -s <(tail -c "$(stat -c %s "$QUILL_BLOCK")" "$installed") "$QUILL_BLOCK" ||
  fail "the installed program does not end with its data block"
mkdir -p "$home"
chmod 755 "$E2E_WORK"

if [ "$(id -u)" = 0 ]; then
  command -v setpriv >/dev/null || { echo "SKIP: setpriv is not installed"; exit 0; }
  chown -R root:root "$prefix"
  chmod 755 "$installed"
  chown 65534:65534 "$home"
  run_as="setpriv --reuid=65534 --regid=65534 --clear-groups"
else
  chmod 555 "$installed" "$prefix/bin"
  run_as=""
fi
before=$(sha256sum < "$installed")

cat > "$E2E_WORK/as-user" <<SCRIPT
#!/bin/sh
exec $run_as env HOME="$home" "$installed" "\$@"
SCRIPT
chmod 755 "$E2E_WORK/as-user"
QUILL="$E2E_WORK/as-user"

start_shell 80 25
start_quill
wait_for 'NOTICE: All modifications WILL BE SAVED' 10
keys Down Down Down Enter
wait_for 'Color Scheme : Winter' 5
keys Escape
wait_for '^ F1 Help' 10
screen | grep -q 'could not be saved' && fail "the settings were not saved"
wait_ready 25
keys Escape
expect_ended_cleanly
tm kill-server

config="$home/.config/quill"
[ "$(stat -c %s "$config/settings" 2>/dev/null)" = 183 ] || fail "no 183-byte settings record in $config"
[ "$(od -An -tu1 -j 8 -N1 "$config/settings" | tr -d ' ')" = 1 ] || fail "the record does not hold scheme 1 (Winter)"
[ -f "$config/first-run" ] || fail "no first-run flag in $config"
if [ -n "$run_as" ]; then
  [ "$(stat -c %u "$config/settings")" = 65534 ] || fail "the settings record is not the user's"
fi

start_shell 80 25
start_quill
wait_for 'F1 Help' 10
sleep 2  # the boxes open
screen | grep -q 'NOTICE' && fail "the settings screen came again"
keys Enter
wait_for 'AI\.IDX' 5
screen_colours | grep 'TINY COUNSELLOR' | grep -q $'\e\\[47m\|;47m' || fail "the list is not in Winter's colours"
keys Escape
sleep 0.5
keys Escape
expect_ended_cleanly

# The shell commands of the installed program, in a library that is not the user's to write:
# the search keeps its found list elsewhere.
found=$("$QUILL" --library "$E2E_WORK/library" --search --subject sort) || fail "--search failed"
[ "$(printf '%s\n' "$found" | wc -l)" -gt 100 ] || fail "--search found too little"
[ -e "$E2E_WORK/library/YEW.FND" ] && fail "the search left a found list in the library"

[ "$(sha256sum < "$installed")" = "$before" ] || fail "the installed program file changed"
cmp -s "$installed" "$build_dir/quill.installed" || fail "the installed program differs from the build's"
echo PASS
