Attribute VB_Name = "Shapes"
Option Explicit

Public Sub Reset(Target As Object)
With Target
.Left = 0
  .Top = 0
      With .Font
    .Bold = False
      End With
End With
End Sub
