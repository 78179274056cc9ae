/*
 * Builds a module by repeating three fixed procedure texts in turn after a short header, until the
 * next one would pass a limit. Sizes are added up from the counts stored beside each text, not
 * measured, so a changed text needs its counts changed too.
 */
#include "module_generator.h"

#include <array>
#include <string_view>

namespace lumbra::bench {
namespace {

struct Procedure {
    std::string_view text; // "#" stands for the procedure's number
    size_t lines;
    // A blank line counts as one token here, so the two in the first procedure are part of its 56.
    size_t tokens;
};

// Token counts follow the tokenizer: a comment is one token, "<=" one, a
// continuation mark none.
constexpr std::array<Procedure, 3> Procedures{{
    {"' Total_# adds the odd numbers up to Count and takes one away for each even one.\r\n"
     "' It is written out in full so that the listing shows a typical nesting depth.\r\n"
     "Function Total_# (ByVal Count As Integer) As Long\r\n"
     "    Dim i As Integer, Sum As Long\r\n"
     "\r\n"
     "    For i = 1 To Count\r\n"
     "        If i Mod 2 = 0 Then\r\n"
     "            Sum = Sum + i   ' even\r\n"
     "        Else\r\n"
     "            Sum = Sum - 1\r\n"
     "        End If\r\n"
     "    Next i\r\n"
     "    Total_# = Sum\r\n"
     "End Function\r\n"
     "\r\n",
     15, 56},
    {"' Describe_# names the kind of a ledger entry for the printed report.\r\n"
     "Sub Describe_# (ByVal Amount As Currency, Kind As String)\r\n"
     "    Select Case Amount\r\n"
     "    Case Is < 0\r\n"
     "        Kind = \"Debit\": Beep\r\n"
     "    Case 0\r\n"
     "        Kind = \"Empty\"\r\n"
     "    Case Else\r\n"
     "        Kind = \"Credit of \" & Format$(Amount, \"0.00\") & _\r\n"
     "            \" in the current period\"\r\n"
     "    End Select\r\n"
     "End Sub\r\n"
     "\r\n",
     13, 49},
    {"' Scan_# counts the blanks at the start of Text; stops at the first other character.\r\n"
     "Function Scan_# (Text As String) As Integer\r\n"
     "    Dim Position As Integer\r\n"
     "    Position = 1\r\n"
     "    Do While Position <= Len(Text)\r\n"
     "        If Mid$(Text, Position, 1) <> \" \" Then Exit Do\r\n"
     "        Position = Position + 1\r\n"
     "    Loop\r\n"
     "    Scan_# = Position - 1\r\n"
     "End Function\r\n"
     "\r\n",
     11, 53},
}};

} // namespace

std::string generateModule(size_t maxLines, size_t maxTokens)
{
    std::string module = "Option Explicit\r\n\r\n";
    size_t lines = 2;
    // Option, Explicit and the blank line.
    size_t tokens = 3;
    for (size_t n = 1;; ++n) {
        // n starts at 1, so the first procedure is Describe_1, then Scan_2, Total_3 and
        // Describe_4.
        const Procedure& p = Procedures[n % Procedures.size()];
        // Stops at the first procedure that does not fit, even if a shorter one would. With
        // maxTokens 100, Describe_1 brings the count to 3 + 49 = 52 and Scan_2 would make it 105,
        // so the module ends after Describe_1. The header is returned however small the limits
        // are.
        if (lines + p.lines > maxLines || tokens + p.tokens > maxTokens)
            break;
        const std::string number = std::to_string(n);
        for (char c : p.text) {
            if (c == '#')
                module += number;
            else
                module += c;
        }
        lines += p.lines;
        tokens += p.tokens;
    }
    return module;
}

} // namespace lumbra::bench
