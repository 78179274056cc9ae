Option Explicit
Sub Go ()
End Sub
