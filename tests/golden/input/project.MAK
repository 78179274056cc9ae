FOR_NEXT.BAS
while_wend.bas
CMDIALOG.VBX
ProjWinSize=152,402,248,215
ProjWinShow=2
