Sub Decide (x As Integer)
  If x > 10 Then
      y = 1
  ElseIf x > 5 Then
  y = 2
    Else
     y = 3
        If x = 0 Then y = 4
  If x < 0 Then ' negative
z = -1
      End If
   End If
If x Then: y = 0
      If x Then y = 1 Else y = 2
End Sub
