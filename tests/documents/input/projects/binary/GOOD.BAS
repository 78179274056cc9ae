Dim A
