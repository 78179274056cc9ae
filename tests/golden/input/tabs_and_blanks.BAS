Sub T ()
	If a Then
		b = 1	' tab before comment
   	 
	End If

End Sub
