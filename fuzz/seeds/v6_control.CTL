VERSION 5.00
Object = "{0}#1.0#0"; "x.ocx"
Begin VB.UserControl U 
   BeginProperty Font {0} 
      Name = "Arial"
   EndProperty
End
Attribute VB_Name = "U"
Private Enum E
  A = 1
End Enum
#If VBA7 Then
Friend Function F() As LongPtr
#Else
Friend Function F() As Long
#End If
  Select Case x
    Case 1: GoTo 10
  End Select
10 Retry:
End Function
