# bash completion for kvcodes.
#
# The subcommands, their options and the choices of an option are read from
# kvcodes' own --help texts when TAB is pressed, so the completion follows the
# program as it gains subcommands and options, with nothing to keep in step.

# The help of the kvcodes being completed (the one typed, so a build tree's
# kvcodes completes with its own help): _kvcodes_help PROGRAM [SUBCOMMAND].
_kvcodes_help() {
    "$1" ${2:+"$2"} --help 2>/dev/null
}

# Every option a help text names: -x or --word, after a blank, '[' or '|'.
_kvcodes_options() {
    grep -oE -- '(^|[][ ,|(])--?[a-zA-Z][a-zA-Z0-9-]*' <<<"$1" |
        sed -E 's/^[][ ,|(]//' | sort -u
}

# The usage lines of a help text: from "usage:" to the first blank line.
_kvcodes_usage() {
    sed -n '/^[Uu]sage:/,/^$/p' <<<"$1"
}

# The value an option takes in a usage: "--format timings|mode2" gives
# "timings|mode2", "--styles CSL" gives "CSL", a flag gives nothing.
_kvcodes_value() {
    local found
    found=$(grep -oE -- "(^|[][ ])$2 [^] ]+" <<<"$1" | head -n 1)
    [[ -n $found ]] && echo "${found##* }"
}

# Completes file names, with directories to descend into; with a pattern
# (*.csl), only the files that match it.
_kvcodes_files() {
    local IFS=$'\n'
    compopt -o filenames 2>/dev/null
    if [[ -n ${1:-} ]]; then
        COMPREPLY=($(compgen -f -X "!$1" -- "$cur") $(compgen -d -- "$cur"))
    else
        COMPREPLY=($(compgen -f -- "$cur"))
    fi
}

_kvcodes() {
    local cur=${COMP_WORDS[COMP_CWORD]}
    local prev=
    ((COMP_CWORD > 0)) && prev=${COMP_WORDS[COMP_CWORD - 1]}
    local program=${COMP_WORDS[0]/#\~/$HOME}
    COMPREPLY=()
    if ! type -P "$program" >/dev/null 2>&1; then
        _kvcodes_files
        return
    fi

    # The subcommand is the first word that is not an option.
    local i subcommand= at=0
    for ((i = 1; i < COMP_CWORD; i++)); do
        if [[ ${COMP_WORDS[i]} != -* ]]; then
            subcommand=${COMP_WORDS[i]}
            at=$i
            break
        fi
    done

    local help
    help=$(_kvcodes_help "$program")
    if [[ -z $subcommand ]]; then
        if [[ $cur == -* ]]; then
            COMPREPLY=($(compgen -W "$(_kvcodes_options "${help%%[Ss]ubcommands:*}")" -- "$cur"))
        else
            local subcommands
            subcommands=$(awk '/^[Ss]ubcommands:/ { listed = 1; next }
                               listed && /^  [a-z]/ { print $1 }' <<<"$help")
            COMPREPLY=($(compgen -W "$subcommands" -- "$cur"))
        fi
        return
    fi
    help=$(_kvcodes_help "$program" "$subcommand")
    # --help (and --version) end the command line: nothing follows them.
    [[ $prev == --help || $prev == --version ]] && return

    # The word after an option that takes a value: the usage writes it
    # "--option VALUE" or "--option one|two|three".
    local usage
    usage=$(_kvcodes_usage "$help")
    if [[ $prev == -* ]]; then
        local value
        value=$(_kvcodes_value "$usage" "$prev")
        # learn and plot read timings as import does and name only a placeholder
        # for import's options: their choices are in import's usage.
        if [[ -n $value && $value != *'|'* && $subcommand != import ]]; then
            local shared
            shared=$(_kvcodes_value "$(_kvcodes_usage "$(_kvcodes_help "$program" import)")" "$prev")
            [[ $shared == *'|'* ]] && value=$shared
        fi
        if [[ $value == *'|'* ]]; then
            COMPREPLY=($(compgen -W "${value//|/ }" -- "$cur"))
            return
        fi
        case $value in
            *CSL | *.csl) _kvcodes_files '*.csl'; return ;;
            *FILE* | SOURCE* | TABLE | RECORD | CORPUS*) _kvcodes_files; return ;;
            ?*) return ;;  # a number, a key code, a name: nothing to offer
        esac
    fi

    if [[ $cur == -* ]]; then
        COMPREPLY=($(compgen -W "--help $(_kvcodes_options "$help")" -- "$cur"))
        return
    fi

    # The first word after the subcommand: its verb (styles compile, table
    # merge) or, for synth, the protocol; everything else is a file.
    if ((COMP_CWORD == at + 1)); then
        local verbs protocols
        verbs=$(grep -oE -- "kvcodes $subcommand [a-z][a-z0-9-]*" <<<"$help" |
            awk '{ print $3 }' | sort -u)
        if [[ -n $verbs ]]; then
            COMPREPLY=($(compgen -W "$verbs" -- "$cur"))
            return
        fi
        protocols=$(sed -nE 's/^PROTOCOL: *([^.]*)\.?$/\1/p' <<<"$help")
        if [[ -n $protocols ]]; then
            COMPREPLY=($(compgen -W "$protocols" -- "$cur"))
            return
        fi
    fi
    # Files only where the usage takes one (synth takes numbers).
    if grep -qE 'FILE|CORPUS|TABLE|RECORD|SOURCE|\.csl' <<<"$usage"; then
        _kvcodes_files
    fi
}

complete -F _kvcodes kvcodes
