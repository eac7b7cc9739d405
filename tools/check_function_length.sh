#!/bin/bash
# Checks that no function under the source directory is longer than a limit (80 lines unless
# told), from universal-ctags' line and end fields of every function definition; a lambda
# counts with the function it stands in.
# Usage: check_function_length.sh [source directory, default src] [most lines, default 80].
# Prints every function over the limit, longest first; exits 1 when there is one.
set -u
src=${1:-src}
most=${2:-80}
if ! ctags --version 2>/dev/null | grep -q 'Universal Ctags'; then
  echo "check_function_length: universal-ctags is not installed (tools/install-deps.sh installs it)" >&2
  exit 2
fi
if [ ! -d "$src" ]; then
  echo "check_function_length: no source directory $src" >&2
  exit 2
fi
long=$(find "$src" -type f \( -name '*.h' -o -name '*.cpp' \) -print0 | sort -z |
  xargs -0 ctags -x --language-force=C++ --kinds-C++=f --fields=+ne \
    --_xformat='%{input}	%{line}	%{end}	%{scope}	%N' |
  awk -F'\t' -v most="$most" '$3 != "" && $3 - $2 + 1 > most {
      scope = $4; gsub(/__anon[0-9a-f]+/, "(anonymous)", scope)
      name = (scope != "" ? scope "::" : "") $5
      printf "%d\t%s:%d: %s is %d lines long\n", $3 - $2 + 1, $1, $2, name, $3 - $2 + 1
    }' | sort -rn | cut -f2-)
if [ -n "$long" ]; then
  printf '%s\n' "$long"
  echo "check_function_length: $(printf '%s\n' "$long" | wc -l) function(s) over $most lines; split them into steps"
  exit 1
fi
echo "check_function_length: no function of $src is over $most lines"
