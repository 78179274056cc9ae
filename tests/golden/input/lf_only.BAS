Sub Unix ()
  Do
x = x + 1
      Loop While x < 10
End Sub
