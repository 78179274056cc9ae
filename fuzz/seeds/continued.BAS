x = a _
    + b  _
	+ c	_  

' note _
