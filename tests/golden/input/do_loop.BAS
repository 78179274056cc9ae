Function Count (s As String) As Integer
Dim p As Integer
p = 1
Do While p <= Len(s)
If Mid$(s, p, 1) = " " Then Exit Do
p = p + 1
Loop
Do
p = p - 1
  If p < 1 Then
     Exit Do
  End If
Loop Until Mid$(s, p, 1) <> " "
   Do Until p = 0: p = p - 1: Loop
Count = p
End Function
