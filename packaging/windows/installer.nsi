; The installer of Pelivo Zastępstwa: per user, without administrator rights, in Polish.
; Built by scripts/package-windows.sh, which passes VERSION, EXE, ICON, README and OUTFILE.
Unicode true
Target amd64-unicode
ManifestDPIAware true
SetCompressor /SOLID lzma

!include "MUI2.nsh"
!include "LogicLib.nsh"

!define PRODUCT "Pelivo Zastępstwa"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\PelivoZastepstwa"

Name "${PRODUCT}"
OutFile "${OUTFILE}"
RequestExecutionLevel user
; Beside the user's other per-user programs; the data directory (%LOCALAPPDATA%\PelivoZastepstwa)
; is a different folder, which neither the installer nor the uninstaller ever touches.
InstallDir "$LOCALAPPDATA\Programs\PelivoZastepstwa"
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"

VIProductVersion "${VERSION}.0"
VIAddVersionKey /LANG=1045 "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=1045 "FileDescription" "Instalator programu ${PRODUCT}"
VIAddVersionKey /LANG=1045 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1045 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=1045 "LegalCopyright" "Pelivo"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_FINISHPAGE_RUN "$INSTDIR\pelivo.exe"
!define MUI_FINISHPAGE_RUN_TEXT "Uruchom Pelivo Zastępstwa"
!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "Polish"

; A running pelivo.exe cannot be replaced or removed. The program keeps no unsaved state of its
; own (every save is written whole and renamed into place), so stopping it loses nothing; the
; user is told first, and a silent run goes ahead on its own.
!macro StopRunningProgram un
Function ${un}StopRunningProgram
  ClearErrors
  Delete "$INSTDIR\pelivo.exe"
  ${IfNot} ${Errors}
    Return
  ${EndIf}
  MessageBox MB_OKCANCEL|MB_ICONINFORMATION "Pelivo Zastępstwa jest uruchomiony. Instalator go zamknie – zapisane dane pozostaną nienaruszone. Otwarte okno programu w przeglądarce trzeba będzie potem otworzyć ponownie." /SD IDOK IDOK stop
  Abort
stop:
  nsExec::Exec '"$SYSDIR\taskkill.exe" /F /IM pelivo.exe'
  Pop $0
  StrCpy $1 0
  ${Do}
    Sleep 200
    ClearErrors
    Delete "$INSTDIR\pelivo.exe"
    ${IfNot} ${Errors}
      Return
    ${EndIf}
    IntOp $1 $1 + 1
  ${LoopUntil} $1 >= 25
  MessageBox MB_OK|MB_ICONSTOP "Nie udało się zamknąć programu Pelivo Zastępstwa. Wyloguj się z Windows, zaloguj ponownie i uruchom instalator jeszcze raz." /SD IDOK
  Abort
FunctionEnd
!macroend
!insertmacro StopRunningProgram ""
!insertmacro StopRunningProgram "un."

Section "Pelivo Zastępstwa"
  SetShellVarContext current
  Call StopRunningProgram
  SetOutPath "$INSTDIR"
  File "/oname=pelivo.exe" "${EXE}"
  File "/oname=CZYTAJ-MNIE.txt" "${README}"
  WriteUninstaller "$INSTDIR\odinstaluj.exe"

  CreateShortcut "$SMPROGRAMS\Pelivo Zastępstwa.lnk" "$INSTDIR\pelivo.exe" "" "$INSTDIR\pelivo.exe" 0
  CreateShortcut "$DESKTOP\Pelivo Zastępstwa.lnk" "$INSTDIR\pelivo.exe" "" "$INSTDIR\pelivo.exe" 0

  ; "Programs and Features" of the current user.
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "Pelivo"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\pelivo.exe"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\odinstaluj.exe"'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\odinstaluj.exe" /S'
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

Section "Uninstall"
  SetShellVarContext current
  Call un.StopRunningProgram
  Delete "$INSTDIR\CZYTAJ-MNIE.txt"
  Delete "$INSTDIR\odinstaluj.exe"
  RMDir "$INSTDIR"
  Delete "$SMPROGRAMS\Pelivo Zastępstwa.lnk"
  Delete "$DESKTOP\Pelivo Zastępstwa.lnk"
  DeleteRegKey HKCU "${UNINSTALL_KEY}"
SectionEnd
