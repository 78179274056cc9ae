Sub Greet ()
If Shown Then
MsgBox "Hello
   x = "it's ""fine
      y = "ends in a doubled quote""
End If
End Sub
