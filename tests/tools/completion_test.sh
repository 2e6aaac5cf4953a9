#!/usr/bin/env bash
# The bash completion offers the commands, a command's flags, and effect
# names asked of the program; the manual page renders without warnings.
#   completion_test.sh ORVANTA_CLI SOURCE_DIR
set -euo pipefail
cli="$1" source_dir="$2"
source "$source_dir/tools/share/orvanta-cli.bash"

complete_words() {  # the words after the program; the last one is completed
  COMP_WORDS=("$cli" "$@")
  COMP_CWORD=$#
  COMPREPLY=()
  _orvanta_cli
  echo "${COMPREPLY[*]}"
}
expect() {  # what completing the words must give
  local want="$1" got
  shift
  got="$(complete_words "$@")"
  if [ "$got" != "$want" ]; then
    echo "completing '$*' gave '$got', not '$want'" >&2
    exit 1
  fi
}

expect "slideshow" sl
expect "--duration" slideshow --dur
expect "expand-from-right" render --effect expand-from-ri
expect "ease-in ease-in-out" render --easing ease-i
expect "contain" slideshow --fit con

warnings="$(groff -man -ww -z "$source_dir/tools/share/orvanta-cli.1" 2>&1)"
if [ -n "$warnings" ]; then
  echo "the manual page has warnings: $warnings" >&2
  exit 1
fi
