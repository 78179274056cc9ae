Sub A ()
If x Then
y = 1
End If