; The Windows installer of Zelkora, built by scripts/windows.sh with makensis:
;   makensis -DVERSION=1.31 -DSOURCE=<deployed folder> -DFILES=<file list> -DOUTFILE=<setup.exe> zelkora.nsi
; Installs into Program Files for every user with a Start-menu shortcut and an
; entry in "Apps & features"; /S installs or uninstalls silently. The
; uninstaller removes exactly what the installer put there (FILES lists it),
; never the user's settings.

!ifndef VERSION | SOURCE | FILES | OUTFILE
  !error "VERSION, SOURCE, FILES and OUTFILE must be defined"
!endif

; A 64-bit installer, as the program: it runs where the program runs (also
; under a Wine without 32-bit support).
Target amd64-unicode
SetCompressor /SOLID lzma
Name "Zelkora ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\Zelkora"
InstallDirRegKey HKLM "Software\Zelkora" "InstallDir"
RequestExecutionLevel admin
ShowInstDetails show
ShowUninstDetails show

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Zelkora"

VIProductVersion "${VERSION}.0.0"
VIAddVersionKey "ProductName" "Zelkora"
VIAddVersionKey "ProductVersion" "${VERSION}"
VIAddVersionKey "FileVersion" "${VERSION}"
VIAddVersionKey "FileDescription" "Zelkora installer"
VIAddVersionKey "LegalCopyright" "The Zelkora developers"

Page directory
Page instfiles
UninstPage uninstConfirm
UninstPage instfiles

Function .onInit
  ; A 64-bit program: the 64-bit registry view.
  SetRegView 64
FunctionEnd

Function un.onInit
  SetRegView 64
FunctionEnd

Section "Zelkora"
  SetShellVarContext all
  SetOutPath "$INSTDIR"
  File /r "${SOURCE}\*.*"
  WriteUninstaller "$INSTDIR\uninstall.exe"
  CreateShortcut "$SMPROGRAMS\Zelkora.lnk" "$INSTDIR\zelkora.exe" "" "$INSTDIR\zelkora.exe" 0
  WriteRegStr HKLM "Software\Zelkora" "InstallDir" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "Zelkora"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "The Zelkora developers"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\zelkora.exe"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

Section "Uninstall"
  SetShellVarContext all
  Delete "$SMPROGRAMS\Zelkora.lnk"
  !include "${FILES}"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
  DeleteRegKey HKLM "Software\Zelkora"
SectionEnd
