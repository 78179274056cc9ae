Attribute VB_Name = "Api"
#If Win32 Then
Declare Function GetTickCount Lib "kernel32" () As Long
#Else
Declare Function GetTickCount Lib "User" () As Long
#End If
Private Sub Wait(ByVal Ticks As Long)
Dim Start As Long
Start = GetTickCount()
   Do While GetTickCount() - Start < Ticks
  If Ticks > 1000 Then
      End
  End If
DoEvents
Loop
End Sub
