# quill --reset-settings: the way back from a setting the terminal cannot show (Screen Height
# 50 on an 80x25 terminal), in the program file or, for a program the user cannot change, in
# the user's own settings; the notice of the too-small terminal tells of it.
. "$QUILL_E2E_LIB"

settings_at() { echo $(( $(stat -c %s "$QUILL") - 22128 )); }
settings_bytes() { od -An -tx1 -j "$(settings_at)" -N 177 "$QUILL"; }
distributed=$(settings_bytes)

# Screen Height 50 (the height code, the record's first byte, 2) in the program file.
printf '\002' | dd of="$QUILL" bs=1 seek="$(settings_at)" conv=notrunc status=none
[ "$(settings_bytes)" != "$distributed" ] || fail "the height was not changed"

# The reader at 80x25 asks for a larger terminal and names the way back.
start_shell 80 25
start_quill /NS
wait_for 'needs a terminal of 80 x 50' 10
screen | tr -d '\n' | grep -q -- '--reset-settings' || fail "the notice does not name --reset-settings"
keys Escape
sleep 0.3
quill_pid >/dev/null && e2e_end_pid "$(quill_pid)"
tm kill-server 2>/dev/null || true

out=$("$QUILL" --reset-settings) || fail "--reset-settings failed"
[ "$out" = "The settings are as distributed again (80 x 25, the default colours), in $QUILL." ] ||
  fail "--reset-settings said: $out"
[ "$(settings_bytes)" = "$distributed" ] || fail "the program file's settings are not those distributed"

# A program the user cannot change keeps the user's settings in XDG_CONFIG_HOME.
chmod a-w "$QUILL"
mkdir -p "$E2E_WORK/config/quill"
head -c 183 /dev/zero | tr '\0' '\002' > "$E2E_WORK/config/quill/settings"
out=$(XDG_CONFIG_HOME="$E2E_WORK/config" "$QUILL" --reset-settings) || fail "--reset-settings failed"
[ "$out" = "The settings are as distributed again (80 x 25, the default colours), in $E2E_WORK/config/quill/settings." ] ||
  fail "--reset-settings said: $out"
[ "$(od -An -tx1 -N 177 "$E2E_WORK/config/quill/settings")" = "$distributed" ] ||
  fail "the user's settings are not those distributed"
chmod u+w "$QUILL"

# Bad usage.
set +e
"$QUILL" --reset-settings now 2>"$E2E_WORK/err"; status=$?
set -e
[ "$status" = 2 ] || fail "--reset-settings now ended with $status"
echo PASS
