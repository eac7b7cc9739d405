# A print server of the test's own for the end-to-end tests: cupsd with its configuration,
# socket, spool and logs under $E2E_WORK/cups, one raw queue per name whose device appends
# every job to $E2E_WORK/cups/out/<queue>. Sourced after lib.sh.
#   start_cupsd QUEUE...   the first queue is the default; sets CUPSD_PID and CUPS_SOCKET,
#                          or prints SKIP and exits 0 where cupsd cannot run here
#   stop_cupsd             ends it by its pid and fails unless it is gone
CUPS_DIR="$E2E_WORK/cups"
CUPS_SOCKET="$CUPS_DIR/cups.sock"
CUPSD_PID=""

start_cupsd() {
  [ -x /usr/sbin/cupsd ] || { echo "SKIP: cupsd is not installed (tools/install-deps.sh installs it)"; exit 0; }
  [ -x /usr/lib/cups/daemon/cups-exec ] || { echo "SKIP: cupsd's cups-exec is missing"; exit 0; }
  mkdir -p "$CUPS_DIR"/spool "$CUPS_DIR"/tmp "$CUPS_DIR"/cache "$CUPS_DIR"/state "$CUPS_DIR"/log \
    "$CUPS_DIR"/bin/backend "$CUPS_DIR"/out
  ln -s /usr/lib/cups/daemon "$CUPS_DIR/bin/daemon"
  cat > "$CUPS_DIR/bin/backend/capture" <<'DEVICE'
#!/bin/sh
if [ $# -eq 0 ]; then echo 'direct capture "Unknown" "Captured output"'; exit 0; fi
out=${DEVICE_URI#capture:}
if [ $# -ge 6 ] && [ -n "$6" ]; then cat "$6" >> "$out"; else cat >> "$out"; fi
DEVICE
  # Owner only: cupsd runs the device as the user it runs as itself.
  chmod 700 "$CUPS_DIR/bin/backend/capture"
  cat > "$CUPS_DIR/cupsd.conf" <<CONF
Listen $CUPS_SOCKET
LogLevel debug
WebInterface No
Browsing No
<Location />
  Order allow,deny
  Allow all
</Location>
<Policy default>
  <Limit All>
    Order deny,allow
  </Limit>
</Policy>
CONF
  cat > "$CUPS_DIR/cups-files.conf" <<CONF
ServerRoot $CUPS_DIR
ServerBin $CUPS_DIR/bin
RequestRoot $CUPS_DIR/spool
TempDir $CUPS_DIR/tmp
CacheDir $CUPS_DIR/cache
StateDir $CUPS_DIR/state
ErrorLog $CUPS_DIR/log/error_log
AccessLog $CUPS_DIR/log/access_log
PageLog $CUPS_DIR/log/page_log
FileDevice Yes
CONF
  # cupsd will not run its filters and devices as root; as another user it runs them as itself.
  [ "$(id -u)" -eq 0 ] && printf 'User lp\nGroup lp\n' >> "$CUPS_DIR/cups-files.conf"
  local tag=DefaultPrinter q
  : > "$CUPS_DIR/printers.conf"
  for q in "$@"; do
    printf '<%s %s>\nDeviceURI capture:%s\nState Idle\nAccepting Yes\nShared No\n</%s>\n' \
      "$tag" "$q" "$CUPS_DIR/out/$q" "$tag" >> "$CUPS_DIR/printers.conf"
    tag=Printer
  done
  /usr/sbin/cupsd -f -c "$CUPS_DIR/cupsd.conf" -s "$CUPS_DIR/cups-files.conf" \
    > "$CUPS_DIR/log/cupsd.out" 2>&1 &
  CUPSD_PID=$!
  local deadline=$(( $(date +%s) + 10 ))
  until [ -S "$CUPS_SOCKET" ] && CUPS_SERVER="$CUPS_SOCKET" lpstat -p > /dev/null 2>&1; do
    kill -0 "$CUPSD_PID" 2>/dev/null || { cat "$CUPS_DIR/log/cupsd.out" >&2; CUPSD_PID=""; fail "cupsd ended at start"; }
    [ "$(date +%s)" -le "$deadline" ] || fail "cupsd did not answer within 10 s"
    sleep 0.05
  done
}

stop_cupsd() {
  [ -n "$CUPSD_PID" ] || return 0
  local pid=$CUPSD_PID
  CUPSD_PID=""
  kill "$pid" 2>/dev/null || true
  # Until it has ended (a zombie until it is waited for) or 5 s have passed.
  local i st
  for i in $(seq 1 100); do
    st=$(ps -o stat= -p "$pid" 2>/dev/null || true)
    case "$st" in ""|Z*) break ;; esac
    sleep 0.05
  done
  case "$st" in ""|Z*) ;; *) kill -9 "$pid" 2>/dev/null || true ;; esac
  wait "$pid" 2>/dev/null || true
  [ -z "$(ps -o pid= -p "$pid" 2>/dev/null)" ] || fail "cupsd (pid $pid) is still running"
}

cups() { CUPS_SERVER="$CUPS_SOCKET" "$@"; }

# The print server goes with the test, also when it fails.
trap 'stop_cupsd; e2e_cleanup' EXIT
