Option Explicit
Type Point
X As Single
      Y As Single
End Type
Global Const Zero = 0
Type Shape
  Name As String * 20
  Corners(1 To 4) As Point
End Type
Dim Origin As Point
