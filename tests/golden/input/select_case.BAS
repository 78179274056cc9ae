Sub Pick (n As Integer)
Select Case n
Case 1
s = "one"
  Case 2, 3
      s = "few"
Case Is > 100
    Select Case n Mod 2
        Case 0: s = "even"
        Case Else: s = "odd"
    End Select
Case Else
s = "many"
End Select
End Sub
