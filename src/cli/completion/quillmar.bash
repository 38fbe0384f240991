# bash completion for quillmar
# Candidates come from the program itself: quillmar __complete <words...>.

__quillmar_complete() {
    local line=${COMP_LINE:0:COMP_POINT}
    local -a words
    read -ra words <<<"$line"
    # A trailing blank starts a new, empty word.
    [[ $line =~ [[:space:]]$ ]] && words+=("")
    ((${#words[@]} == 0)) && return

    local out
    out=$("${words[0]}" __complete "${words[@]:1}" 2>/dev/null) || return
    local directive=${out##*:}
    [[ $directive =~ ^[0-9]+$ ]] || directive=0
    out=${out%:*}

    local cur=${words[${#words[@]}-1]}
    # bash splits "--flag=value" at "="; offer only the part after it.
    local strip=""
    if [[ $cur == *=* && $COMP_WORDBREAKS == *=* ]]; then
        strip=${cur%=*}=
    fi

    local -a candidates=() help=()
    local entry
    while IFS= read -r entry; do
        [[ -z $entry ]] && continue
        if [[ $entry == _activeHelp_\ * ]]; then
            help+=("${entry#_activeHelp_ }")
        else
            entry=${entry%%$'\t'*}
            candidates+=("${entry#"$strip"}")
        fi
    done <<<"$out"

    COMPREPLY=()
    if ((${#candidates[@]})); then
        COMPREPLY=("${candidates[@]}")
    elif ((${#help[@]})); then
        # Shown, never inserted: two entries keep bash from completing either.
        COMPREPLY=("${help[@]}" "")
    fi
    ((directive & 2)) && compopt -o nospace 2>/dev/null
    if ((directive & 4)) || ((${#COMPREPLY[@]})); then
        compopt +o default 2>/dev/null
    else
        compopt -o default 2>/dev/null
    fi
    return 0
}

complete -o default -F __quillmar_complete quillmar
