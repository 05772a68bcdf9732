#!/usr/bin/env bash
# The table of route lines (data/route_table.txt) run through g16-nwchem --nwchem-input: each
# accepted line with the NWChem input and notes it must give, each refused one with its message.
# Arguments: the adapter, the data folder.
set -uo pipefail
ADAPTER=$1
DATA=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fails=0 cases=0
fail() { echo "FAIL: $*"; fails=$((fails + 1)); }
iop=' IOp(3/107=0300000000,3/108=0300000000)'

while IFS= read -r line; do
  case $line in '##'*) continue ;; '#'*'|'*) ;; *) continue ;; esac
  IFS='|' read -r route charge section expected <<< "$line"
  route=$(echo "$route" | sed 's/ *$//'); charge=$(echo $charge); section=$(echo $section)
  expected=$(echo "$expected" | sed 's/^ *//')
  cases=$((cases + 1))
  {
    printf '%b\n' "${route//\\n/$iop\\n}$iop"
    printf '\nwater\n\n%s\n' "$charge"
    printf 'O 0.0 0.0 0.1173\nH 0.0 0.757 -0.4685\nH 0.0 -0.757 -0.4685\n\n'
    case $section in
      gen) cat "$DATA/water_6-31gs.gbs"; echo ;;
      connect) printf ' 1 2 1.0 3 1.0\n 2\n 3\n\n' ;;
      ecp) cat "$DATA/water_6-31gs.gbs"
           printf '\nO 0\nO-ECP 1 2\np-ul potential\n  1\n2 1.0 0.0\ns-ul potential\n  1\n2 1.0 0.0\n\n' ;;
      all) printf ' 1 2 1.0 3 1.0\n 2\n 3\n\n'; cat "$DATA/water_6-31gs.gbs"; printf '\nwater.wfx\n\n' ;;
    esac
  } > "$work/deck.gjf"
  "$ADAPTER" --nwchem-input "$work/deck.gjf" > "$work/out.txt" 2> "$work/err.txt"
  rc=$?
  case $expected in
    ok:*)
      [ $rc -eq 0 ] || { fail "$route: refused: $(cat "$work/err.txt")"; continue; }
      IFS=';' read -ra needles <<< "${expected#ok:}"
      for n in "${needles[@]}"; do
        n=$(echo "$n" | sed 's/^ *//; s/ *$//')
        grep -qF -- "$n" "$work/out.txt" "$work/err.txt" || fail "$route: no '$n' in: $(cat "$work/out.txt" "$work/err.txt")"
      done ;;
    no:*)
      n=$(echo "${expected#no:}" | sed 's/^ *//; s/ *$//')
      [ $rc -eq 1 ] || fail "$route: exit $rc, not refused"
      grep -qF -- "$n" "$work/err.txt" || fail "$route: message lacks '$n': $(cat "$work/err.txt")"
      [ -s "$work/out.txt" ] && fail "$route: refused, but printed an input" ;;
    *) fail "bad table line: $line" ;;
  esac
done < "$DATA/route_table.txt"

[ $cases -ge 40 ] || fail "only $cases cases read from the table"
if [ $fails -ne 0 ]; then
  echo "$fails failure(s) in $cases cases"
  exit 1
fi
echo "route table: $cases cases passed"
