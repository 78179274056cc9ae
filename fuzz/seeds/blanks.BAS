   
	
  Dim x	 
