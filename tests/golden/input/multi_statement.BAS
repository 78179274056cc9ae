Sub Swap (a As Integer, b As Integer)
Dim t As Integer: t = a: a = b: b = t
If a > b Then t = a: a = b: b = t
  If a = b Then: Beep: End If
If a < b Then
x = 1: y = 2
End If: z = 3
End Sub
