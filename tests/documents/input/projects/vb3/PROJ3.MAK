FORMS\main.frm
code.bas
GRID.VBX
   Thread.DLL  
ProjWinSize=152,402,248,215
Title="Ledger.v3"
LAST.FRM