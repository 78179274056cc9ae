Sub Retry ()
Again: If Busy Then
DoEvents
 GoTo Again
    End If
Next1: For i = 1 To 2
Debug.Print i
      Next i
End Sub
