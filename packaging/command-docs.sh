#!/usr/bin/env bash
# Writes what is generated from the command catalogue: the shell completions of `--action` and the
# manual page with its list of actions. Usage: command-docs.sh PENNOXA MANPAGE_IN OUTPUT_FOLDER
set -euo pipefail
pennoxa=$1 manpage_in=$2 out=$3
mkdir -p "$out"
# "id label..." per line; the client prints it without opening a display.
list=$("$pennoxa" --list-actions)
ids=$(awk '{print $1}' <<<"$list" | tr '\n' ' ')

cat >"$out/pennoxa.bash" <<BASH
# bash completion for pennoxa, generated from its command catalogue
_pennoxa() {
  local cur=\${COMP_WORDS[COMP_CWORD]} prev=\${COMP_WORDS[COMP_CWORD-1]}
  if [ "\$prev" = --action ]; then
    COMPREPLY=(\$(compgen -W "$ids" -- "\$cur"))
  else
    COMPREPLY=(\$(compgen -W "--action --list-actions --help --version" -- "\$cur"))
  fi
}
complete -F _pennoxa pennoxa
BASH

{
  echo '#compdef pennoxa'
  echo '# zsh completion for pennoxa, generated from its command catalogue'
  echo '_pennoxa_actions() {'
  echo '  local -a actions'
  echo '  actions=('
  while read -r id label; do
    printf "    '%s:%s'\n" "$id" "${label//\'/}"
  done <<<"$list"
  echo '  )'
  echo "  _describe 'action' actions"
  echo '}'
  echo '_arguments \'
  echo "  '*--action[perform an action in the running Pennoxa]:action:_pennoxa_actions' \\"
  echo "  '--list-actions[list every action with its label]' \\"
  echo "  '(- *)'{-h,--help}'[show the help]' \\"
  echo "  '(- *)'{-v,--version}'[show the version]'"
} >"$out/_pennoxa"

{
  echo '# fish completion for pennoxa, generated from its command catalogue'
  echo "complete -c pennoxa -l list-actions -d 'List every action with its label'"
  echo "complete -c pennoxa -s h -l help -d 'Show the help'"
  echo "complete -c pennoxa -s v -l version -d 'Show the version'"
  while read -r id label; do
    printf "complete -c pennoxa -l action -x -a '%s' -d '%s'\n" "$id" "${label//\'/}"
  done <<<"$list"
} >"$out/pennoxa.fish"

# The manual page's list of actions goes where the page says ACTIONS.
actions=$(while read -r id label; do printf '.TP\n.B %s\n%s\n' "$id" "$label"; done <<<"$list")
awk -v actions="$actions" '$0 == ".\\\" ACTIONS" { print actions; next } { print }' "$manpage_in" >"$out/pennoxa.1"
