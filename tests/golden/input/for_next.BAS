Sub Loops ()
Dim i As Integer, j As Integer
For i = 1 To 3
For j = 1 To 3
m(i, j) = i * j
Next j, i
For i = 1 To 10: Next i
  For i = 10 To 1 Step -1
        For j = 1 To i
            Debug.Print i, j
        Next
    Next i
For i = 0 To UBound(a(1, 2), 1)
    s = s + a(i)
Next i
End Sub
