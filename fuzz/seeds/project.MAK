MAIN.FRM
sub\CODE.BAS
C:\VB\GRID.VBX
Form=F.FRM
Module=M; M.BAS
ProjWinShow=2
