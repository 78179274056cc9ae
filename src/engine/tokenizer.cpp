// The tokenizer: splitting a record into raw tokens with the string pieces,
// then classifying and merging them.
#include "engine/reader.h"

#include "engine/keywords.h"
#include "engine/readerdetail.h"
#include "engine/state.h"
#include "support/status.h"
#include "support/strings.h"

#include <array>

namespace lumbra::engine {

using support::StbPiece;

namespace {

// Ordinary pieces end at these (and at white space).
constexpr std::string_view DelimiterSet1 = "!:,\"'()[].=<>\\/+*-;";
// Numbers keep ".", "+", "-", "/" and "!" (1.5E+10, &H1F, 1#).
constexpr std::string_view DelimiterSet2 = ":,\"'()[]=<>\\*;";
constexpr std::string_view DateDelimiters = "#'\"";

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool isLetter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// A delimiter that the piece ended at is white space exactly when it is none
// of the tokenizer's own delimiters (white space is the only other kind).
constexpr std::array<bool, 256> ownDelimiters()
{
    std::array<bool, 256> table{};
    for (std::string_view set : {DelimiterSet1, DelimiterSet2, DateDelimiters}) {
        for (char c : set)
            table[static_cast<unsigned char>(c)] = true;
    }
    return table;
}
constexpr std::array<bool, 256> OwnDelimiter = ownDelimiters();

bool isWhiteSpaceDelimiter(char c)
{
    return !OwnDelimiter[static_cast<unsigned char>(c)];
}

bool isRem(const std::string& text)
{
    return text.size() == 3 && (text[0] | 0x20) == 'r' && (text[1] | 0x20) == 'e' && (text[2] | 0x20) == 'm';
}

// Room for scratch[index + 1]: the split may write one token ahead.
void ensureScratch(std::vector<Token>& scratch, int32_t index)
{
    if (static_cast<int32_t>(scratch.size()) < index + 2)
        scratch.resize(static_cast<size_t>(index) + 2 + 8);
}

void setClass(Token& token, int16_t tokenClass, int32_t detail)
{
    token.Class = tokenClass;
    token.Detail = detail;
}

// The nearest token before i that a merge or a suffix has not emptied.
int32_t previousFilled(const std::vector<Token>& scratch, int32_t i)
{
    int32_t k = i - 1;
    while (k > 1 && scratch[static_cast<size_t>(k)].Text.empty())
        --k;
    return k;
}

// The text between the two "#" of a date literal as Visual Basic writes it:
// digits, "/", "-", ".", ":", blanks and AM / PM ("#1/1/95 10:30:00 PM#").
// Anything else ("#1, x#", "#1: y#") is a file number followed by a name
// with the Double suffix.
bool isDateText(std::string_view text)
{
    for (char c : text) {
        if (!isDigit(c) && std::string_view("/-.: \tAMPamp").find(c) == std::string_view::npos)
            return false;
    }
    return true;
}

// "#": a date literal when a closing "#" follows before a quote or a comment
// and only date characters lie between.
void takeDateOrHash(std::string_view text, StbPiece& piece)
{
    StbPiece copy = piece;
    copy.FlagsIn &= ~support::StbDelimitAtWhiteSpace;
    copy.Start = piece.Where + 1;
    support::StbExtractString(text, copy, DateDelimiters);
    if (copy.Delim == "#" && isDateText(copy.Piece)) {
        // The blanks around and inside the date are kept so the record can be rebuilt.
        std::string date = "#" + copy.WhiteSpaceOnLeft + copy.Piece + copy.WhiteSpaceOnRight;
        copy.FlagsIn |= support::StbDelimitAtWhiteSpace;
        copy.WhiteSpaceOnLeft = piece.WhiteSpaceOnLeft;
        copy.WhiteSpaceOnRight.clear();
        copy.Piece = std::move(date);
        piece = std::move(copy);
    } else {
        piece.Piece = "#";
        piece.Delim.clear();
        piece.Rest = piece.Where + 1;
    }
}

// The string literal whose opening quote ended the piece; scanning goes on after it.
// False when no closing quote follows: the literal then runs to the end of the
// record, exactly as written.
bool takeStringLiteral(std::string_view text, StbPiece& piece, Token& literal)
{
    StbPiece quoted;
    quoted.Delim = "\"";
    quoted.Start = piece.Rest;
    const int16_t status = support::Status;
    const int16_t reason = support::Reason;
    support::StbExtractQuoted(text, quoted);
    const bool closed = support::Status != support::StatusInvalidData;
    support::Status = status;
    support::Reason = reason;
    if (!closed) {
        literal.Text = "\"";
        literal.Text += text.substr(static_cast<size_t>(piece.Rest - 1));
        return false;
    }
    literal.Text = "\"" + quoted.Piece + "\"";
    piece.Rest = quoted.Rest;
    return true;
}

// Drops empty tokens, handing their white space on to the next token. The
// slots from `count` up to `touched` are left empty.
void removeEmptyRawTokens(std::vector<Token>& scratch, int32_t& count, int32_t touched)
{
    int32_t kept = 0;
    for (int32_t i = 1; i <= count; ++i) {
        Token& token = scratch[static_cast<size_t>(i)];
        if (!token.Text.empty()) {
            ++kept;
            if (kept != i)
                takeToken(scratch[static_cast<size_t>(kept)], token); // slot `kept` was emptied before
        } else {
            if (i < count && !token.LeadingSpace.empty()) {
                std::string& next = scratch[static_cast<size_t>(i) + 1].LeadingSpace;
                if (next.empty())
                    next.swap(token.LeadingSpace);
                else
                    next.insert(0, token.LeadingSpace);
            }
            resetToken(token);
        }
    }
    for (int32_t i = count + 1; i <= touched; ++i)
        resetToken(scratch[static_cast<size_t>(i)]);
    count = kept;
    if (count == 0)
        count = 1;
}

} // namespace

void ExtractTokens(std::string_view text, std::vector<Token>& scratch, int32_t& count)
{
    const int32_t len = static_cast<int32_t>(text.size());
    ensureScratch(scratch, 1);
    count = 0;
    if (support::StbNotInStr(1, text, support::Stb.WhiteSpaceCharacters) == 0) {
        count = 1;
        return;
    }
    StbPiece piece;
    piece.FlagsIn |= support::StbDelimitAtWhiteSpace;
    piece.Start = 1;
    do {
        ensureScratch(scratch, count + 2);
        ++count;
        support::StbExtractString(text, piece, DelimiterSet1);
        const char c = piece.Piece.empty() ? '\0' : piece.Piece[0];
        if (isDigit(c) || c == '&') {
            // Set 2 is set 1 without "!./+-": only a piece cut at one of those can grow.
            if (piece.Delim == "!" || piece.Delim == "." || piece.Delim == "/" || piece.Delim == "+" ||
                piece.Delim == "-")
                support::StbExtractString(text, piece, DelimiterSet2);
        } else if (c == '#') {
            takeDateOrHash(text, piece);
        } else if (piece.Piece.empty() && piece.Rest <= len &&
                   (piece.Delim == "+" || piece.Delim == "-" || piece.Delim == ".") &&
                   isDigit(text[static_cast<size_t>(piece.Rest - 1)])) {
            support::StbExtractString(text, piece, DelimiterSet2);
        }
        Token& token = scratch[static_cast<size_t>(count)];
        token.Text = std::move(piece.Piece); // the piece's text is not needed again
        if (!piece.WhiteSpaceOnLeft.empty())
            token.LeadingSpace += piece.WhiteSpaceOnLeft;
        const char d = piece.Delim.empty() ? '\0' : piece.Delim[0];
        if (d == '\'') {
            ++count;
            Token& comment = scratch[static_cast<size_t>(count)];
            comment.Text = "'";
            comment.Text += text.substr(static_cast<size_t>(piece.Rest - 1));
            break;
        }
        if (isRem(token.Text)) {
            setClass(token, TokenClass::Special, TokenDetail::Comment);
            token.Text.assign(text.substr(static_cast<size_t>(piece.Where - 1)));
            break;
        }
        if (d == '"') {
            ++count;
            if (!takeStringLiteral(text, piece, scratch[static_cast<size_t>(count)]))
                break;
        } else if (d != '\0' && !isWhiteSpaceDelimiter(d)) {
            ++count;
            scratch[static_cast<size_t>(count)].Text.assign(1, d);
        } else if (d != '\0') {
            scratch[static_cast<size_t>(count) + 1].LeadingSpace.assign(1, d);
        }
        piece.Start = piece.Rest;
    } while (piece.Where <= len);
    removeEmptyRawTokens(scratch, count, count + 1);
}

namespace {

// A colon: a label's colon, a statement separator, or where the dialect has named arguments the start of ":=".
// Returns true when it merged with the "=" after it (the caller skips that token).
bool classifyColon(std::vector<Token>& scratch, int32_t i, int32_t count, bool& labelSeen)
{
    Token& token = scratch[static_cast<size_t>(i)];
    if (Bab.File.InFormDefinition) {
        setClass(token, TokenClass::Operator, TokenDetail::Punctuation);
        return false;
    }
    if (i == 1)
        return false; // a colon that starts the record stays unclassified
    Token* next = i < count ? &scratch[static_cast<size_t>(i) + 1] : nullptr;
    if (Bab.CurrentDialectRow != nullptr && Bab.CurrentDialectRow->NamedArguments && next &&
        next->LeadingSpace.empty() && next->Text == "=") {
        next->Text = ":="; // a named argument; stays unclassified
        std::swap(next->LeadingSpace, token.LeadingSpace);
        resetToken(token);
        labelSeen = false;
        return true;
    }
    Token& prev = scratch[static_cast<size_t>(i) - 1];
    const bool labelName = prev.Class == TokenClass::Identifier ||
                           (prev.Class == TokenClass::Literal && prev.Detail == TokenDetail::Number);
    if (!labelSeen && labelName && (i == 2 || scratch[static_cast<size_t>(i) - 2].Text == ":")) {
        setClass(token, TokenClass::Separator, TokenDetail::LabelColon);
        setClass(prev, TokenClass::Special, TokenDetail::LabelDefinition);
        labelSeen = true;
    } else {
        setClass(token, TokenClass::Separator, TokenDetail::StatementSeparator);
        labelSeen = false;
    }
    return false;
}

// "<" or ">": merged with a directly following "=" (or "<" with ">") into one operator.
bool classifyComparison(std::vector<Token>& scratch, int32_t i, int32_t count)
{
    Token& token = scratch[static_cast<size_t>(i)];
    setClass(token, TokenClass::Operator, TokenDetail::Punctuation);
    if (i >= count)
        return false;
    Token& next = scratch[static_cast<size_t>(i) + 1];
    if (!next.LeadingSpace.empty() || !(next.Text == "=" || (next.Text == ">" && token.Text == "<")))
        return false;
    next.Text.insert(0, token.Text);
    setClass(next, token.Class, token.Detail);
    std::swap(next.LeadingSpace, token.LeadingSpace);
    resetToken(token);
    return true;
}

// Removes the tokens that merges, suffixes and the continuation mark emptied;
// an all-blank record keeps its one BlankRecord token.
void removeEmptiedTokens(std::vector<Token>& scratch, int32_t& count)
{
    int32_t kept = 0;
    for (int32_t i = 1; i <= count; ++i) {
        Token& token = scratch[static_cast<size_t>(i)];
        if (token.Text.empty() && !(i == 1 && token.Class == TokenClass::Special))
            continue;
        ++kept;
        if (kept != i)
            takeToken(scratch[static_cast<size_t>(kept)], token); // every skipped slot was emptied
    }
    for (int32_t i = kept + 1; i <= count; ++i)
        resetToken(scratch[static_cast<size_t>(i)]);
    if (kept == 0) {
        kept = 1;
        setClass(scratch[1], TokenClass::Special, TokenDetail::BlankRecord);
    }
    count = kept;
}

} // namespace

void AnalyzeTokens(std::vector<Token>& scratch, int32_t& count)
{
    bool labelSeen = false;
    for (int32_t i = 1; i <= count; ++i) {
        Token& token = scratch[static_cast<size_t>(i)];
        const char c = token.Text.empty() ? '\0' : token.Text[0];
        if (isLetter(c)) {
            if (token.Class == TokenClass::Unclassified) {
                const int16_t index = SearchForKeyWord(token.Text);
                if (index == 0) {
                    setClass(token, TokenClass::Identifier, TokenDetail::Name);
                } else {
                    token.IsKeyWord = true;
                    token.pKeyWord = index;
                }
            }
        } else if (isDigit(c)) {
            if (i > 1)
                setClass(token, TokenClass::Literal, TokenDetail::Number);
            else
                setClass(token, TokenClass::Special, TokenDetail::LabelDefinition); // a line number
        } else if (c == '"') {
            setClass(token, TokenClass::Literal, TokenDetail::String);
        } else if (c == '.' || c == '+' || c == '-' || c == '&') {
            if (token.Text.size() > 1)
                setClass(token, TokenClass::Literal, TokenDetail::Number);
            else
                setClass(token, TokenClass::Operator, TokenDetail::Punctuation);
        } else if (c == '<' || c == '>') {
            if (classifyComparison(scratch, i, count))
                ++i;
        } else if (c == '!') {
            setClass(token, TokenClass::Operator, TokenDetail::Punctuation);
            const Token* next = i < count ? &scratch[static_cast<size_t>(i) + 1] : nullptr;
            if (i > 1 && next && token.LeadingSpace.empty() && (next->Text.empty() || !isLetter(next->Text[0]))) {
                scratch[static_cast<size_t>(previousFilled(scratch, i))].Text += '!'; // a type suffix: x! = 1
                resetToken(token);
            }
        } else if (token.Text.empty()) { // a byte 0 is a character like any other: only no text is blank
            if (i == 1)
                setClass(token, TokenClass::Special, TokenDetail::BlankRecord);
        } else if (c == '\'') {
            setClass(token, TokenClass::Special, TokenDetail::Comment);
        } else if (c == '#') {
            if (token.Text.size() == 1)
                setClass(token, TokenClass::Operator, TokenDetail::Punctuation);
            else
                setClass(token, TokenClass::Literal, TokenDetail::Date);
        } else if (c == ':') {
            if (classifyColon(scratch, i, count, labelSeen))
                ++i;
        } else if (c == '_' && token.Text.size() == 1 && i == count && i > 1) {
            // The continuation mark: only "_" (a "\" at the end is an operator, not a line join).
            scratch[static_cast<size_t>(previousFilled(scratch, i))].Continued |= ContinuedBit;
            resetToken(token);
        } else if (token.Class == TokenClass::Unclassified) {
            setClass(token, TokenClass::Operator, TokenDetail::Punctuation);
        }
    }
    removeEmptiedTokens(scratch, count);
}

} // namespace lumbra::engine
