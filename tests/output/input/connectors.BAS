Option Explicit

' Totals the order lines and reports what it found, one line per order, with a comment too long for the line
Sub ReportOrders (Orders() As Integer)
Dim i As Integer, Total As Long
For i = 1 To 10
If Orders(i) > 0 Then
Total = Total + Orders(i)
ElseIf Orders(i) < 0 Then
MsgBox "Negative order number found, please check the list of orders again"
Else
GoTo Done
End If
Next i
Done:
Debug.Print "Total:", _
  Total
End Sub
