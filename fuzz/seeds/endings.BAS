Sub A ()
If a Then
b = 1End If

End Sub