' Module header comment.
Option Explicit

' Describes Work.
   ' Second line of the description.
Sub Work ()
If Ready Then
    ' inside the block
Go
    ' just before the closer
End If
REM old style remark
   Rem indented remark
End Sub
  ' trailing comment at the end of the file
