LEDGER.FRM
LEDGER.BAS
CMDIALOG.VBX
ProjWinSize=152,402,248,215
ProjWinShow=2
IconForm="frmLedger"
Title="Ledger"
ExeName="LEDGER.EXE"
