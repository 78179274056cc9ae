Sub Drain ()
While Queue.ListCount > 0
  Item = Queue.List(0)
        Queue.RemoveItem 0
    While Len(Item) > 0: Item = Mid$(Item, 2): Wend
Wend
End Sub
