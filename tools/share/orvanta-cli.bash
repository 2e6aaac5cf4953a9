# Bash completion for orvanta-cli: its commands, each command's flags, and
# effect names for --effect and --effects, asked of the program itself so
# they always match the build.
_orvanta_cli() {
  local current="${COMP_WORDS[COMP_CWORD]}" previous="${COMP_WORDS[COMP_CWORD - 1]}"
  local program="${COMP_WORDS[0]}"
  if [ "$COMP_CWORD" -eq 1 ]; then
    mapfile -t COMPREPLY < <(compgen -W "list render slideshow gallery bench luma --version --help" -- "$current")
    return
  fi
  local flags
  case "${COMP_WORDS[1]}" in
    list) flags="--json --help" ;;
    render) flags="--effect --from --to --out --size --step --frames --easing --clear --handle --seed --speed
                   --sheet --quality --chroma --threads --offset --duration --fps --crf --preset --no-audio
                   --help" ;;
    slideshow) flags="--out --size --fps --hold --duration --effects --easing --audio --seed --fit --clear --crf
                      --preset --help" ;;
    gallery) flags="--out --size --from --to --jobs --help" ;;
    bench) flags="--size --effects --step --threads --json --help" ;;
    luma) flags="--effect --all --size --out --frames --seed --handle --help" ;;
    *) return ;;
  esac
  case "$previous" in
    --effect | --effects)
      mapfile -t COMPREPLY < <(compgen -W "$("$program" list 2>/dev/null | cut -f4) random" -- "$current")
      return ;;
    --easing)
      mapfile -t COMPREPLY < <(compgen -W "linear ease-in ease-out ease-in-out" -- "$current")
      return ;;
    --fit)
      mapfile -t COMPREPLY < <(compgen -W "cover contain" -- "$current")
      return ;;
    --chroma)
      mapfile -t COMPREPLY < <(compgen -W "420 444" -- "$current")
      return ;;
    --from | --to | --out | --audio | --json)
      mapfile -t COMPREPLY < <(compgen -f -- "$current")
      return ;;
  esac
  if [[ "$current" == -* ]]; then
    mapfile -t COMPREPLY < <(compgen -W "$flags" -- "$current")
  else
    mapfile -t COMPREPLY < <(compgen -f -- "$current")
  fi
}
complete -o filenames -F _orvanta_cli orvanta-cli
