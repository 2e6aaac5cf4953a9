#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The bash completion made at build time offers the commands, a command's
# flags and the values a flag takes; the manual page renders without
# warnings.
#   completion_test.sh ORVANTA_CLI COMPLETION MANUAL_PAGE
set -euo pipefail
cli="$1" completion="$2" manual="$3"
source "$completion"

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
expect "fade" render -e fad
offers() {  # whether completing the words offers `word` among others
  local word="$1" got
  shift
  got=" $(complete_words "$@") "
  [[ "$got" == *" $word "* ]]
}
offers random slideshow --effects rand || { echo "slideshow --effects offers no random" >&2; exit 1; }
offers random-squares-appear render --effect rand || { echo "render --effect offers no slugs" >&2; exit 1; }
if offers random render --effect rand; then
  echo "render --effect offers random, which it refuses" >&2
  exit 1
fi
expect "--pattern-seed" luma --pattern

warnings="$(groff -man -ww -z "$manual" 2>&1)"
if [ -n "$warnings" ]; then
  echo "the manual page has warnings: $warnings" >&2
  exit 1
fi
