; The Windows installer: 64-bit, for the whole PC, into Program Files, with an uninstaller
; in the system's list of programs. makensis -DVERSION=6.2 -DSTAGE=folder -DOUTFILE=setup.exe
; STAGE holds the program folder as it is to be installed.
Unicode true
Target amd64-unicode
ManifestDPIAware true
RequestExecutionLevel admin
SetCompressor /SOLID lzma

!include "x64.nsh"
!include "LogicLib.nsh"

!define APPNAME "VERSIA"
!define PUBLISHER "VERSIA"
!define UNINSTKEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\VERSIA"

Name "${APPNAME} ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\VERSIA"
InstallDirRegKey HKLM "${UNINSTKEY}" "InstallLocation"
Icon "${STAGE}\versia.ico"
UninstallIcon "${STAGE}\versia.ico"
BrandingText "VERSIA ${VERSION}"
VIProductVersion "${VERSION}.0.0"
VIAddVersionKey "ProductName" "VERSIA"
VIAddVersionKey "FileDescription" "VERSIA: modelli F24 e F24 EP"
VIAddVersionKey "FileVersion" "${VERSION}"
VIAddVersionKey "ProductVersion" "${VERSION}"
VIAddVersionKey "LegalCopyright" "VERSIA"

Page directory
Page instfiles
UninstPage uninstConfirm
UninstPage instfiles

Function .onInit
  ${IfNot} ${RunningX64}
    MessageBox MB_ICONSTOP "VERSIA richiede Windows a 64 bit." /SD IDOK
    Abort
  ${EndIf}
  SetRegView 64
FunctionEnd

; The uninstaller removes the program's folder whole: never a drive's root, nor the data folder.
Function .onVerifyInstDir
  StrLen $0 "$INSTDIR"
  ${If} $0 <= 3
    Abort
  ${EndIf}
  StrCpy $1 "$INSTDIR" 3
  ${If} "$INSTDIR" == "$1VERSIA"
    Abort
  ${EndIf}
FunctionEnd

Function un.onInit
  SetRegView 64
FunctionEnd

Section "VERSIA"
  SetShellVarContext all
  SetOutPath "$INSTDIR"
  File /r "${STAGE}\*.*"
  WriteUninstaller "$INSTDIR\Disinstalla VERSIA.exe"

  ; The data folder the programs make at their first start (drive + VERSIA\), made here
  ; already so that every user of the PC may write in it, not only the first. Never removed.
  StrCpy $0 "$INSTDIR" 3
  CreateDirectory "$0VERSIA"
  nsExec::Exec '"$SYSDIR\icacls.exe" "$0VERSIA" /grant *S-1-5-32-545:(OI)(CI)M'
  Pop $1

  CreateDirectory "$SMPROGRAMS\VERSIA"
  CreateShortCut "$SMPROGRAMS\VERSIA\VERSIA.lnk" "$INSTDIR\VERSIA.exe" "" "$INSTDIR\VERSIA.exe" 0
  CreateShortCut "$SMPROGRAMS\VERSIA\Vozorod.lnk" "$INSTDIR\Vozorod.exe" "" "$INSTDIR\Vozorod.exe" 0
  CreateShortCut "$SMPROGRAMS\VERSIA\Guida di VERSIA.lnk" "$INSTDIR\Help.pdf"
  CreateShortCut "$SMPROGRAMS\VERSIA\Disinstalla VERSIA.lnk" "$INSTDIR\Disinstalla VERSIA.exe"

  WriteRegStr HKLM "${UNINSTKEY}" "DisplayName" "VERSIA"
  WriteRegStr HKLM "${UNINSTKEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTKEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr HKLM "${UNINSTKEY}" "DisplayIcon" "$INSTDIR\VERSIA.exe,0"
  WriteRegStr HKLM "${UNINSTKEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTKEY}" "UninstallString" '"$INSTDIR\Disinstalla VERSIA.exe"'
  WriteRegStr HKLM "${UNINSTKEY}" "QuietUninstallString" '"$INSTDIR\Disinstalla VERSIA.exe" /S'
  WriteRegDWORD HKLM "${UNINSTKEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTKEY}" "NoRepair" 1
  WriteRegDWORD HKLM "${UNINSTKEY}" "EstimatedSize" ${SIZE_KB}
SectionEnd

Section "Uninstall"
  SetShellVarContext all
  ; The program's folder only, and only when it is one: the data folder (drive + VERSIA\)
  ; holds the office's archive and stays.
  ${If} ${FileExists} "$INSTDIR\VERSIA.exe"
    RMDir /r "$INSTDIR"
  ${Else}
    Delete "$INSTDIR\Disinstalla VERSIA.exe"
  ${EndIf}
  RMDir /r "$SMPROGRAMS\VERSIA"
  DeleteRegKey HKLM "${UNINSTKEY}"
  ; This user's start of Vozorod at logon points at a program that is gone.
  DeleteRegValue HKCU "Software\Microsoft\Windows\CurrentVersion\Run" "VERSIA"
SectionEnd
