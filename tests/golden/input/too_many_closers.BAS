Sub Extra ()
x = 1
End If
    Next
y = 2
For i = 1 To 2
Next i, j
If x Then
z = 3
End If
End Sub
