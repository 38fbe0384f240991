#compdef quillmar
# zsh completion for quillmar
# Candidates come from the program itself: quillmar __complete <words...>.

_quillmar() {
    local -a args candidates help
    args=("${(@)words[2,CURRENT]}")
    local out
    out=$("${words[1]}" __complete "${args[@]}" 2>/dev/null) || return 1
    local directive=${out##*:}
    [[ $directive == <-> ]] || directive=0
    out=${out%:*}

    local entry word description
    for entry in "${(@f)out}"; do
        [[ -z $entry ]] && continue
        if [[ $entry == _activeHelp_\ * ]]; then
            help+=("${entry#_activeHelp_ }")
            continue
        fi
        word=${entry%%$'\t'*}
        description=""
        [[ $entry == *$'\t'* ]] && description=${entry#*$'\t'}
        word=${word//:/\\:}
        if [[ -n $description ]]; then
            candidates+=("$word:$description")
        else
            candidates+=("$word")
        fi
    done

    local message
    for message in "${help[@]}"; do
        compadd -x "$message"
    done
    if (( ${#candidates} )); then
        local -a suffix
        (( directive & 2 )) && suffix=(-S '')
        _describe -t quillmar 'quillmar' candidates "${suffix[@]}"
        return 0
    fi
    if (( ! (directive & 4) )); then
        _files
        return
    fi
    return 0
}

if [[ $zsh_eval_context[-1] == loadautofunc ]]; then
    _quillmar "$@"
else
    compdef _quillmar quillmar
fi
