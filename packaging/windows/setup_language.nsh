; The language of the setup and of its uninstaller, by the program's own rule: the first of the
; user's Windows display languages, in the order of the language settings, that is Russian or
; English; English when none is (Windows always names a language). Left to itself, NSIS would
; look at the first display language alone and speak English to a user who put German first
; and Russian second, to whom the program then speaks Russian. Needs LogicLib and the two
; languages loaded (MUI_LANGUAGE).

; Sets $LANGUAGE from the list of language names at the address in $0 ("de-DE", "ru-RU", ...,
; each ended by a zero, an empty one last). Changes $1, $3 and $4.
!macro SETUP_LANGUAGE_OF_LIST un
Function ${un}LanguageOfList
    StrCpy $LANGUAGE ${LANG_ENGLISH}
    StrCpy $1 $0
    ${Do}
        System::Call 'kernel32::lstrcpynW(w .r3, p r1, i ${NSIS_MAX_STRLEN})'
        ; "ru", "ru-RU", "RU-ru": the language part, whatever the case.
        StrCpy $4 $3 3
        ${If} $3 == ""
        ${OrIf} $3 == "en"
        ${OrIf} $4 == "en-"
            Return
        ${ElseIf} $3 == "ru"
        ${OrIf} $4 == "ru-"
            StrCpy $LANGUAGE ${LANG_RUSSIAN}
            Return
        ${EndIf}
        StrLen $4 $3
        IntOp $4 $4 + 1
        IntOp $4 $4 * 2
        IntPtrOp $1 $1 + $4
    ${Loop}
FunctionEnd
!macroend

; Sets $LANGUAGE from the user's display languages. Changes $0 to $4.
!macro SETUP_LANGUAGE un
!insertmacro SETUP_LANGUAGE_OF_LIST "${un}"
Function ${un}ChooseLanguage
    StrCpy $LANGUAGE ${LANG_ENGLISH}
    ; 2048 characters, zeros to begin with; MUI_LANGUAGE_NAME (8) asks for names.
    System::Alloc 4096
    Pop $0
    System::Call 'kernel32::GetUserPreferredUILanguages(i 8, *i .r1, p r0, *i 2048) i .r2'
    ${If} $2 <> 0
        Call ${un}LanguageOfList
    ${EndIf}
    System::Free $0
FunctionEnd
!macroend
