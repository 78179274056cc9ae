' LEDGER.BAS - bookkeeping helpers for the ledger form
' Written for Visual Basic 3.0; keep every line under 80 columns.
Option Explicit

Global Const MAX_ENTRIES = 500
Global Const APP_TITLE = "Ledger"

Type LedgerEntry
    Posted As Variant
  Amount As Currency
      Memo As String * 40
End Type

Global Entries(1 To MAX_ENTRIES) As LedgerEntry
Global EntryCount As Integer

Declare Function GetPrivateProfileString Lib "Kernel" (ByVal lpSection As String, _
    ByVal lpKey As Any, ByVal lpDefault As String, ByVal lpBuffer As String, _
    ByVal nSize As Integer, ByVal lpFile As String) As Integer

' Adds one entry and returns its index, or 0 when the ledger is full.
' Le montant peut être négatif (un débit).
Function AddEntry (ByVal Amount As Currency, Memo As String) As Integer
If EntryCount >= MAX_ENTRIES Then
MsgBox "The ledger is full.", 48, APP_TITLE
AddEntry = 0
Exit Function
End If
    EntryCount = EntryCount + 1
    Entries(EntryCount).Posted = Now: Entries(EntryCount).Amount = Amount
    Entries(EntryCount).Memo = Memo
    AddEntry = EntryCount
End Function

' The balance of all entries up to and including Last.
Function Balance (ByVal Last As Integer) As Currency
    Dim i As Integer, Total As Currency
    If Last > EntryCount Then Last = EntryCount
    For i = 1 To Last
            Total = Total + Entries(i).Amount
    Next i
    Balance = Total
End Function

Sub ClassifyEntry (ByVal Index As Integer, Kind As String)
    Select Case Entries(Index).Amount
    Case Is < 0
        Kind = "Debit"
    Case 0
        Kind = "Empty"
    Case 1 To 99.99
        Kind = "Small"
    Case Else
        Kind = "Credit"
    End Select
End Sub

Sub SortEntries ()
    Dim i As Integer, j As Integer, Swap As LedgerEntry
    For i = 1 To EntryCount - 1
    For j = i + 1 To EntryCount
    If Entries(j).Posted < Entries(i).Posted Then
    Swap = Entries(i): Entries(i) = Entries(j): Entries(j) = Swap
    End If
    Next j, i
End Sub

' Reads the entries from a comma-separated file; returns False on error.
Function LoadEntries (FileName As String) As Integer
    Dim FileNum As Integer, Amount As Currency, Memo As String
    On Error GoTo LoadError
    FileNum = FreeFile
    Open FileName For Input As #FileNum
    EntryCount = 0
    Do While Not EOF(FileNum)
        Input #FileNum, Amount, Memo
        If AddEntry(Amount, Memo) = 0 Then Exit Do
    Loop
    Close #FileNum
    LoadEntries = True
    Exit Function
LoadError:
    MsgBox "Cannot read " & FileName & ": " & Error$, 16, APP_TITLE
    LoadEntries = False
    Resume LoadDone
LoadDone:
End Function

' Old style: line numbers and GoSub, as the first version was written.
Sub PrintTotals ()
10  Dim k As Integer
20  k = 1
30  While k <= EntryCount
40      If Entries(k).Amount < 0 Then GoSub 100 Else GoSub 200
50      k = k + 1
60  Wend
70  Exit Sub
100 Printer.Print "D"; Format$(-Entries(k).Amount, "0.00")
110 Return
200 Printer.Print "C"; Format$(Entries(k).Amount, "0.00")
210 Return
End Sub

Function Grade (ByVal Amount As Currency) As String
    If Amount < 0 Then
        Grade = "minus"
    ElseIf Amount < 100 Then
        Grade = "low"
    ElseIf Amount < 1000 Then
    Grade = "medium"
    Else
        Grade = "high"
    End If
End Function
