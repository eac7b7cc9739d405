#!/bin/bash
# The layer check finds an include that points upwards, or a terminal header outside the
# platform layer, in a copy of the sources with one such include added; the tree itself passes.
set -u
root=$(cd "$(dirname "$0")/../.." && pwd)
check="$root/tools/check_layers.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0

bash "$check" "$root/src" >"$work/tree.out" || {
  echo "FAIL: the source tree itself breaks the layer order:"
  cat "$work/tree.out"
  failed=1
}

# file to change | include added | what the report must name
cases=(
  'ui/console.h|#include "startup/startup.h"|ui/console.h:'
  'state/program_state.h|#include "ui/console.h"|state/program_state.h:'
  'library/record_store.h|#include "screens/snippet_list.h"|library/record_store.h:'
  'library/folder_scan.cpp|#include "ui/console.h"|library/folder_scan.cpp:'
  'text/text.cpp|#include "platform/dos_names.h"|text/text.cpp:'
  'maintenance/move_delete.cpp|#include "screens/packet_directory.h"|maintenance/move_delete.cpp:'
  'maintenance/move_delete.cpp|#include "search/anything.h"|maintenance/move_delete.cpp:'
  'screens/snippet_list.cpp|#include "startup/settings.h"|screens/snippet_list.cpp:'
  'ui/draw.cpp|#include <ncursesw/ncurses.h>|<ncursesw/ncurses.h> is for platform/ only'
  'ui/draw.cpp|#include "../startup/startup.h"|climbs out of its folder'
)
for c in "${cases[@]}"; do
  IFS='|' read -r file include expected <<<"$c"
  rm -rf "$work/src"
  cp -r "$root/src" "$work/src"
  mkdir -p "$work/src/search"  # a folder the check must know even before it has sources
  printf '%s\n' "$include" >>"$work/src/$file"
  if bash "$check" "$work/src" >"$work/out" 2>&1; then
    echo "FAIL: $file with $include passed the check"
    failed=1
  elif ! grep -qF -- "$expected" "$work/out"; then
    echo "FAIL: $file with $include: the report does not name it:"
    cat "$work/out"
    failed=1
  fi
done

# A folder the order does not know is a fault too, so a new folder gets its place.
rm -rf "$work/src"
cp -r "$root/src" "$work/src"
mkdir -p "$work/src/gadgets"
printf '#include "ui/console.h"\n' >"$work/src/gadgets/gadget.cpp"
if bash "$check" "$work/src" >"$work/out" 2>&1; then
  echo "FAIL: a folder outside the order passed the check"
  failed=1
fi

[ "$failed" -eq 0 ] && echo "PASS"
exit "$failed"
