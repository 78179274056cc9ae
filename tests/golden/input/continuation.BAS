Declare Function SendMessage Lib "User" (ByVal hWnd As Integer, _
        ByVal wMsg As Integer, ByVal wParam As Integer, _
  lParam As Any) As Long
Sub Show ()
If Len(Title) > 0 And _
     Visible Then
Caption = Title &    _
 " - " & App.Title
End If
  MsgBox "Done", _
      64
End Sub
