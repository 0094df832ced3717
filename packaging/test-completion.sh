#!/usr/bin/env bash
# Drives the bash completion of kvcodes as bash does on TAB: sets COMP_WORDS
# and COMP_CWORD for a command line, calls the completion function and
# compares what it offers. Usage: test-completion.sh KVCODES COMPLETION_FILE
set -uo pipefail
kvcodes=$1
source "$2"

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cd "$scratch" || exit 1
mkdir library
touch QD01.csl old.csl power.raw styles.json

# What TAB offers at the end of LINE, sorted, on one line.
offered() {
    local line="$kvcodes $1"
    read -ra COMP_WORDS <<<"$line"
    [[ $line == *' ' ]] && COMP_WORDS+=('')
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMP_LINE=$line
    COMP_POINT=${#line}
    COMPREPLY=()
    _kvcodes
    printf '%s\n' "${COMPREPLY[@]}" | sed '/^$/d' | sort | paste -sd ' ' -
}

passed=0
failed=0
check() {
    local line=$1 expected=$2 actual
    actual=$(offered "$line")
    if [[ $actual == "$expected" ]]; then
        passed=$((passed + 1))
    else
        failed=$((failed + 1))
        echo "FAIL: kvcodes $line<TAB>"
        echo "  expected: $expected"
        echo "  offered:  $actual"
    fi
}

subcommands=$("$kvcodes" --help | awk '/^Subcommands:/ { listed = 1; next }
                                        listed && /^  [a-z]/ { print $1 }' | sort | paste -sd ' ' -)
[[ $subcommands == *capture-text*synth*table* ]] || { echo "no subcommands in kvcodes --help"; exit 1; }

# line typed (up to the cursor)       what TAB offers
check ''                               "$subcommands"
check 'ca'                             'capture-text'
check 's'                              'styles synth'
check '--'                             '--help --verbose --version'
check 'capture-text '                  'QD01.csl library old.csl power.raw styles.json'
check 'capture-text p'                 'power.raw'
check 'encode --'                      '--help --key --styles'
check 'encode --styles '               'QD01.csl library old.csl'
check 'encode --styles Q'              'QD01.csl'
check 'encode --styles QD01.csl --key ' ''
check 'encode --styles QD01.csl --key 1C ' 'QD01.csl library old.csl power.raw styles.json'
check 'import --format '               'flipper mode2 pronto timings'
check 'import --format p'              'pronto'
check 'learn --format m'               'mode2'
check 'learn --a'                      '--all'
check 'plot --format t'                'text timings'
check 'plot --title '                  ''
check 'learn --carrier '               ''
check 'eval --'                        '--failures --golden --help --labels --styles --tv-only'
check 'eval --golden '                 'QD01.csl library old.csl power.raw styles.json'
check 'synth '                         'denon jvc nec necx panasonic rc5 rc6_0 samsung32 sharp sony12 sony15 sony20'
check 'synth sony'                     'sony12 sony15 sony20'
check 'synth nec 4 '                   ''
check 'synth nec 4 8 --'               '--clean --frames --help --seed --toggle'
check 'styles '                        'compile list'
check 'styles compile styles.json -o ' 'QD01.csl library old.csl'
check 'table '                         'merge show'
check 'table merge '                   'QD01.csl library old.csl power.raw styles.json'
check 'table merge old.csl power.raw ' 'QD01.csl library old.csl power.raw styles.json'
check 'replay --help '                 ''
check 'nosuch '                        ''

echo "$passed passed, $failed failed"
[[ $failed -eq 0 ]]
