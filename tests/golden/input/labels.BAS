Sub Report ()
On Error GoTo Failed
10 For i = 1 To 5
20   If i = 3 Then GoTo 40
30   Print i
40 Next i
      GoSub Footer
Exit Sub
Footer:
    Print "end"
    Return
Failed:
  MsgBox Error$
      Resume Next
End Sub
