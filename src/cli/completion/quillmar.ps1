# powershell completion for quillmar
# Candidates come from the program itself: quillmar __complete <words...>.

Register-ArgumentCompleter -CommandName 'quillmar' -Native -ScriptBlock {
    param($wordToComplete, $commandAst, $cursorPosition)

    $line = $commandAst.Extent.ToString()
    if ($line.Length -gt $cursorPosition) { $line = $line.Substring(0, $cursorPosition) }
    $words = @($line -split '\s+' | Where-Object { $_ -ne '' })
    if ($wordToComplete -eq '') { $words += '' }
    $program = $words[0]
    $arguments = @()
    if ($words.Count -gt 1) { $arguments = $words[1..($words.Count - 1)] }

    $out = @(& $program __complete @arguments 2>$null)
    if ($out.Count -eq 0) { return }
    $directive = 0
    [int]::TryParse(($out[-1] -replace '^:', ''), [ref]$directive) | Out-Null
    $entries = if ($out.Count -gt 1) { $out[0..($out.Count - 2)] } else { @() }

    $results = @()
    foreach ($entry in $entries) {
        if ($entry -like '_activeHelp_ *') {
            $message = $entry.Substring(13)
            $results += [System.Management.Automation.CompletionResult]::new(' ', $message, 'ParameterValue', $message)
            continue
        }
        $parts = $entry -split "`t", 2
        $word = $parts[0]
        $description = if ($parts.Count -gt 1) { $parts[1] } else { $word }
        if (($directive -band 2) -eq 0) { $word = "$word " }
        $results += [System.Management.Automation.CompletionResult]::new($word, $parts[0], 'ParameterValue', $description)
    }
    if ($results.Count -eq 0 -and ($directive -band 4) -eq 0) { return }
    $results
}
