Attribute VB_Name = "Invoice"
' INVOICE.BAS - Visual Basic 4 module: invoice totals and export.
Option Explicit

Public Type InvoiceLine
    Article As String
    Quantity As Long
    Price As Currency
End Type

Private Lines() As InvoiceLine
Private LineCount As Long

Public Sub AddLine(ByVal Article As String, ByVal Quantity As Long, ByVal Price As Currency)
    LineCount = LineCount + 1
    ReDim Preserve Lines(1 To LineCount)
    With Lines(LineCount)
        .Article = Article
        .Quantity = Quantity
        .Price = Price
    End With
End Sub

Public Function Total(Optional ByVal VatRate As Variant) As Currency
    Dim i As Long, Sum As Currency
    If IsMissing(VatRate) Then VatRate = 0.2
    For i = 1 To LineCount
        With Lines(i)
        Sum = Sum + .Quantity * .Price
        End With
    Next i
    Total = Sum * (1 + VatRate)
End Function

' Writes the invoice lines to a text file, one per line.
Public Sub ExportLines(ByVal FileName As String)
    Dim FileNum As Integer, i As Long
    On Error GoTo ExportFailed
    FileNum = FreeFile
    Open FileName For Output As #FileNum
    i = 1
    Do
        If i > LineCount Then Exit Do
        Print #FileNum, Lines(i).Article; vbTab; Lines(i).Quantity; vbTab; _
            Format$(Lines(i).Price, "0.00")
        i = i + 1
    Loop Until i > LineCount
    Close #FileNum
    Exit Sub
ExportFailed:
    Err.Raise Err.Number, "Invoice.ExportLines", Err.Description
End Sub
