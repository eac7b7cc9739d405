#!/bin/sh
# Installs the Debian packages the reader needs to build, run and test, where they are missing.
set -eu
packages="make g++ cmake ninja-build pkg-config libncurses-dev libgtest-dev libbenchmark-dev tmux libcups2-dev cups-daemon cups-client
  libopenmpt-dev libpulse-dev pulseaudio pulseaudio-utils xterm xvfb xdotool jq
  clang libclang-rt-14-dev clang-format universal-ctags strace ripgrep"
missing=""
for p in $packages; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
[ -z "$missing" ] && exit 0
echo "Installing:$missing"
if [ "$(id -u)" -eq 0 ]; then sudo=""; else sudo="sudo"; fi
$sudo apt-get update
# shellcheck disable=SC2086
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends $missing
