; A stand-in for the setup that tells which language packaging/windows/setup_language.nsh
; chooses from a list of display languages, which Wine cannot give (it names one language):
; KELVO_LANGUAGES holds the list ("de-DE|ru-RU"), and the language's id (1049 for Russian,
; 1033 for English) goes into language.txt beside the probe.
;   makensis -DSETUP_LANGUAGE=<setup_language.nsh> -DOUTPUT=<probe.exe> setup_language_probe.nsi
Unicode true
Target amd64-unicode
RequestExecutionLevel user
SilentInstall silent
OutFile "${OUTPUT}"

!include "LogicLib.nsh"
LoadLanguageFile "${NSISDIR}\Contrib\Language files\English.nlf"
LoadLanguageFile "${NSISDIR}\Contrib\Language files\Russian.nlf"
!include "${SETUP_LANGUAGE}"
!insertmacro SETUP_LANGUAGE_OF_LIST ""

Section
    ; The list as Windows gives it: each name ended by a zero ("|", 124, here), then a zero.
    System::Alloc 4096
    Pop $0
    System::Call 'kernel32::GetEnvironmentVariableW(w "KELVO_LANGUAGES", p r0, i 2047)'
    StrCpy $5 $0
    ${Do}
        System::Call '*$5(&i2 .r6)'
        ${If} $6 = 0
            ${Break}
        ${ElseIf} $6 = 124
            System::Call '*$5(&i2 0)'
        ${EndIf}
        IntPtrOp $5 $5 + 2
    ${Loop}
    Call LanguageOfList
    System::Free $0
    FileOpen $7 "$EXEDIR\language.txt" w
    FileWrite $7 $LANGUAGE
    FileClose $7
SectionEnd
