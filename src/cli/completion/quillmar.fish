# fish completion for quillmar
# Candidates come from the program itself: quillmar __complete <words...>.

function __quillmar_complete
    set -l words (commandline -opc)
    set -l current (commandline -ct)
    set -l out ($words[1] __complete $words[2..-1] "$current" 2>/dev/null)
    or return
    set -l directive (string replace -r '^:' '' -- $out[-1])
    set -e out[-1]
    set -l help
    for entry in $out
        if string match -q -- '_activeHelp_ *' $entry
            set -a help (string replace -- '_activeHelp_ ' '' $entry)
        else if test -n "$entry"
            printf '%s\n' $entry
        end
    end
    if test (count $out) -eq 0; and test (count $help) -gt 0
        # Shown as a description, never inserted.
        for message in $help
            printf '%s\t%s\n' "" $message
        end
    end
    if test (math "$directive % 8 - $directive % 4") -eq 0; and test (count $out) -eq 0
        __fish_complete_path "$current"
    end
end

complete -c quillmar -f -a '(__quillmar_complete)'
