ÿxþIf a Then
