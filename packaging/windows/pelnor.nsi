; Pelnor-Setup-<version>.exe: Pelnor.exe and pelnor-service.exe in Program
; Files for every user of the machine, a Start-menu entry, inbound firewall
; rules for private networks, and an uninstaller listed in Apps & features.
; Upgrades go over the earlier install; the settings and the history live in
; each user's profile, and neither the installer nor the uninstaller touches
; them.
;
; Defined by the build (cmake/windows_installer.cmake): VERSION, APP_EXE,
; SERVICE_EXE, ICON, SIDE_PICTURE (the finish page's, 164x314), OUTFILE.
;
; Command line: /S installs (or uninstalls) silently; a silent install starts
; nothing unless asked: /StartAtLogin starts Pelnor (in the tray) at every
; login of the user who installs, /StartNow starts it once the install ends.
; Exit code 2: Pelnor was running and the install was cancelled. (An
; uninstall then stops too, but the uninstaller goes on from a copy of itself
; in Temp, so the exit code its caller sees is 0 either way.)

Unicode true
Target amd64-unicode
ManifestDPIAware true
RequestExecutionLevel admin
SetCompressor /SOLID lzma

!include MUI2.nsh
!include LogicLib.nsh
!include FileFunc.nsh

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Pelnor"
!define RUN_KEY "Software\Microsoft\Windows\CurrentVersion\Run"

Name "Pelnor"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\Pelnor"
InstallDirRegKey HKLM "${UNINSTALL_KEY}" "InstallLocation"
BrandingText "Pelnor ${VERSION}"

VIProductVersion "${VERSION}.0"
VIAddVersionKey "ProductName" "Pelnor"
VIAddVersionKey "ProductVersion" "${VERSION}"
VIAddVersionKey "FileVersion" "${VERSION}"
VIAddVersionKey "FileDescription" "Pelnor Setup"
VIAddVersionKey "CompanyName" "Pelnor developers"
VIAddVersionKey "LegalCopyright" "Pelnor developers"

Var StartAtLogin ; 1: /StartAtLogin on the command line
Var StartNow     ; 1: /StartNow on the command line

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_WELCOMEFINISHPAGE_BITMAP "${SIDE_PICTURE}"
!define MUI_ABORTWARNING

!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!define MUI_FINISHPAGE_RUN
!define MUI_FINISHPAGE_RUN_TEXT "Start Pelnor now"
!define MUI_FINISHPAGE_RUN_FUNCTION StartAsUser
!define MUI_FINISHPAGE_SHOWREADME
!define MUI_FINISHPAGE_SHOWREADME_TEXT "Start Pelnor when I log in"
!define MUI_FINISHPAGE_SHOWREADME_FUNCTION WriteStartAtLogin
!define MUI_FINISHPAGE_SHOWREADME_NOTCHECKED
!define MUI_PAGE_CUSTOMFUNCTION_SHOW ShowFinish
!define MUI_PAGE_CUSTOMFUNCTION_LEAVE LeaveFinish
!insertmacro MUI_PAGE_FINISH

!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES

!insertmacro MUI_LANGUAGE "English"

; The firewall rules, by name: "Pelnor (TCP 8080)" lets phones reach the
; HTTP service, "Pelnor (UDP 4000)" lets them find this computer. Only on
; private networks, and only for Pelnor.exe. Deleting by name removes every
; rule of that name, so an upgrade deletes and then adds: never two of one.
!macro Netsh ARGS
  nsExec::Exec '"$SYSDIR\netsh.exe" advfirewall firewall ${ARGS}'
  Pop $0
  DetailPrint 'netsh advfirewall firewall ${ARGS}: $0'
!macroend

!macro FirewallRule VERB PROTOCOL PORT
  !if "${VERB}" == "add"
    !insertmacro Netsh 'add rule name="Pelnor (${PROTOCOL} ${PORT})" dir=in action=allow program="$INSTDIR\Pelnor.exe" protocol=${PROTOCOL} localport=${PORT} profile=private'
  !else
    !insertmacro Netsh 'delete rule name="Pelnor (${PROTOCOL} ${PORT})"'
  !endif
!macroend

!macro FirewallRules VERB
  !insertmacro FirewallRule ${VERB} TCP 8080
  !insertmacro FirewallRule ${VERB} UDP 4000
!macroend

; A running program's file cannot be opened for writing. While a program of
; this install runs, asks the user to quit it; cancelling (the answer of a
; silent run) aborts with exit code 2.
!macro InUse FILE
  ${If} ${FileExists} "$INSTDIR\${FILE}"
    ClearErrors
    FileOpen $1 "$INSTDIR\${FILE}" a
    ${If} ${Errors}
      StrCpy $0 "${FILE}"
    ${Else}
      FileClose $1
    ${EndIf}
  ${EndIf}
!macroend

!macro WaitUntilNotRunning PREFIX
  Function ${PREFIX}WaitUntilNotRunning
    again:
    StrCpy $0 ""
    !insertmacro InUse "Pelnor.exe"
    !insertmacro InUse "pelnor-service.exe"
    ${If} $0 != ""
      MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION "Pelnor is running ($0). Quit it (right-click its icon in the taskbar's notification area, then Quit) and choose Retry." /SD IDCANCEL IDRETRY again
      DetailPrint "Cancelled: $0 is running"
      Abort
    ${EndIf}
  FunctionEnd
!macroend
!insertmacro WaitUntilNotRunning ""
!insertmacro WaitUntilNotRunning "un."

Function .onInit
  ${GetParameters} $R0
  ClearErrors
  ${GetOptions} $R0 "/StartAtLogin" $R1
  ${IfNot} ${Errors}
    StrCpy $StartAtLogin 1
  ${EndIf}
  ClearErrors
  ${GetOptions} $R0 "/StartNow" $R1
  ${IfNot} ${Errors}
    StrCpy $StartNow 1
  ${EndIf}
FunctionEnd

Section "Pelnor"
  SetShellVarContext all
  Call WaitUntilNotRunning

  SetOutPath "$INSTDIR"
  File "/oname=Pelnor.exe" "${APP_EXE}"
  File "/oname=pelnor-service.exe" "${SERVICE_EXE}"
  File "/oname=pelnor.ico" "${ICON}"
  WriteUninstaller "$INSTDIR\uninstall.exe"
  CreateShortcut "$SMPROGRAMS\Pelnor.lnk" "$INSTDIR\Pelnor.exe" "" "$INSTDIR\pelnor.ico" 0

  !insertmacro FirewallRules delete
  !insertmacro FirewallRules add

  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "Pelnor"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "Pelnor developers"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\pelnor.ico"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" $0

  ${If} ${Silent}
    ${If} $StartAtLogin == 1
      Call WriteStartAtLogin
    ${EndIf}
    ${If} $StartNow == 1
      Call StartAsUser
    ${EndIf}
  ${EndIf}
SectionEnd

; The Run value is the elevated user's: the one who installs, when that user
; is an administrator (the usual case). A standard user who types an
; administrator's password gets it in that administrator's profile.
Function WriteStartAtLogin
  WriteRegStr HKCU "${RUN_KEY}" "Pelnor" '"$INSTDIR\Pelnor.exe" --hidden'
FunctionEnd

; Started through Explorer, so Pelnor runs as the logged-in user, not elevated.
Function StartAsUser
  Exec '"$WINDIR\explorer.exe" "$INSTDIR\Pelnor.exe"'
FunctionEnd

; On an upgrade the box shows the current choice; clearing it removes it.
Function ShowFinish
  ReadRegStr $0 HKCU "${RUN_KEY}" "Pelnor"
  ${If} $0 != ""
    ${NSD_Check} $mui.FinishPage.ShowReadme
  ${EndIf}
FunctionEnd

Function LeaveFinish
  ${NSD_GetState} $mui.FinishPage.ShowReadme $0
  ${If} $0 == ${BST_UNCHECKED}
    DeleteRegValue HKCU "${RUN_KEY}" "Pelnor"
  ${EndIf}
FunctionEnd

Section "Uninstall"
  SetShellVarContext all
  Call un.WaitUntilNotRunning

  !insertmacro FirewallRules delete
  Delete "$SMPROGRAMS\Pelnor.lnk"
  DeleteRegValue HKCU "${RUN_KEY}" "Pelnor"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"

  Delete "$INSTDIR\Pelnor.exe"
  Delete "$INSTDIR\pelnor-service.exe"
  Delete "$INSTDIR\pelnor.ico"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
SectionEnd
