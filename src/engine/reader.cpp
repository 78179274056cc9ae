#include "engine/reader.h"

#include "engine/keywords.h"
#include "engine/readerdetail.h"
#include "engine/state.h"
#include "support/logging.h"
#include "support/messages.h"
#include "support/status.h"
#include "support/strings.h"

#include <array>
#include <new>

namespace lumbra::engine {

using support::StbPiece;

namespace {

// Ordinary pieces end at these (and at white space).
constexpr std::string_view DelimiterSet1 = "!:,\"'()[].=<>\\/+*-;";
// Numbers keep ".", "+", "-", "/" and "!" (1.5E+10, &H1F, 1#).
constexpr std::string_view DelimiterSet2 = ":,\"'()[]=<>\\*;";
constexpr std::string_view DateDelimiters = "#'\"";
constexpr const char* InvalidRecordText = "???InvalidRecord???";
// Real records stop short of the 16-bit limit so that the substitute record
// and the end-of-file record still fit.
constexpr int32_t MaxRecords = 32765;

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

// Empties a token in place, keeping its string buffers (no zero-filling of a new value).
void resetToken(Token& token)
{
    token.Class = 0;
    token.Detail = 0;
    token.Continued = 0;
    token.IsKeyWord = false;
    token.Text.clear();
    token.pKeyWord = 0;
    token.LeadingSpace.clear();
}

// Moves `from` into the empty `to`, leaving `from` empty with `to`'s buffers.
void takeToken(Token& to, Token& from)
{
    to.Class = from.Class;
    to.Detail = from.Detail;
    to.Continued = from.Continued;
    to.IsKeyWord = from.IsKeyWord;
    to.pKeyWord = from.pKeyWord;
    to.Text.swap(from.Text);
    to.LeadingSpace.swap(from.LeadingSpace);
    from.Class = 0;
    from.Detail = 0;
    from.Continued = 0;
    from.IsKeyWord = false;
    from.pKeyWord = 0;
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

// "#": a date literal when a closing "#" follows before a quote or a comment.
void takeDateOrHash(std::string_view text, StbPiece& piece)
{
    StbPiece copy = piece;
    copy.FlagsIn &= ~support::StbDelimitAtWhiteSpace;
    copy.Start = piece.Where + 1;
    support::StbExtractString(text, copy, DateDelimiters);
    if (copy.Delim == "#") {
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
                takeToken(scratch[static_cast<size_t>(kept)], token);  // slot `kept` was emptied before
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

}  // namespace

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
        token.Text.swap(piece.Piece);  // the piece's text is not needed again
        if (!piece.WhiteSpaceOnLeft.empty())
            token.LeadingSpace += piece.WhiteSpaceOnLeft;
        const char d = piece.Delim.empty() ? '\0' : piece.Delim[0];
        const std::string_view restOfRecord = text.substr(static_cast<size_t>(piece.Rest - 1 < len ? piece.Rest - 1 : len));

        if (d == '\'') {
            ++count;
            scratch[static_cast<size_t>(count)].Text = "'" + std::string(restOfRecord);
            break;
        }
        if (isRem(token.Text)) {
            setClass(token, TokenClass::Special, TokenDetail::Comment);
            token.Text.assign(text.substr(static_cast<size_t>(piece.Where - 1)));
            break;
        }
        if (d == '"') {
            ++count;
            StbPiece quoted;
            quoted.Delim = "\"";
            quoted.Start = piece.Rest;
            const int16_t status = support::Status;
            const int16_t reason = support::Reason;
            support::StbExtractQuoted(text, quoted);
            const bool closed = support::Status != support::StatusInvalidData;
            support::Status = status;
            support::Reason = reason;
            Token& literal = scratch[static_cast<size_t>(count)];
            if (!closed) {
                // An unterminated literal runs to the end of the record, as written.
                literal.Text = "\"" + std::string(restOfRecord);
                break;
            }
            literal.Text = "\"" + quoted.Piece + "\"";
            piece.Rest = quoted.Rest;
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

void AnalyzeTokens(std::vector<Token>& scratch, int32_t& count)
{
    bool labelSeen = false;
    const auto at = [&](int32_t k) -> Token& { return scratch[static_cast<size_t>(k)]; };
    for (int32_t i = 1; i <= count; ++i) {
        Token& token = at(i);
        const char c = token.Text.empty() ? '\0' : token.Text[0];
        Token* next = i < count ? &at(i + 1) : nullptr;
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
                setClass(token, TokenClass::Special, TokenDetail::LabelDefinition);
        } else if (c == '"') {
            setClass(token, TokenClass::Literal, TokenDetail::String);
        } else if (c == '.' || c == '+' || c == '-' || c == '&') {
            if (token.Text.size() > 1)
                setClass(token, TokenClass::Literal, TokenDetail::Number);
            else
                setClass(token, TokenClass::Operator, TokenDetail::Punctuation);
        } else if (c == '<' || c == '>') {
            setClass(token, TokenClass::Operator, TokenDetail::Punctuation);
            if (next && next->LeadingSpace.empty() && (next->Text == "=" || (next->Text == ">" && token.Text == "<"))) {
                next->Text.insert(0, token.Text);
                setClass(*next, token.Class, token.Detail);
                std::swap(next->LeadingSpace, token.LeadingSpace);
                resetToken(token);
                ++i;
            }
        } else if (c == '!') {
            setClass(token, TokenClass::Operator, TokenDetail::Punctuation);
            if (i > 1 && next && token.LeadingSpace.empty() && (next->Text.empty() || !isLetter(next->Text[0]))) {
                at(previousFilled(scratch, i)).Text += '!';  // a type suffix: x! = 1
                resetToken(token);
            }
        } else if (c == '\0') {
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
            if (Bab.File.InFormDefinition) {
                setClass(token, TokenClass::Operator, TokenDetail::Punctuation);
            } else if (i > 1) {
                if (Bab.CurrentDialect == "4" && next && next->LeadingSpace.empty() && next->Text == "=") {
                    next->Text = ":=";  // a named argument; stays unclassified
                    std::swap(next->LeadingSpace, token.LeadingSpace);
                    resetToken(token);
                    ++i;
                    labelSeen = false;
                    continue;
                }
                Token& prev = at(i - 1);
                const bool labelName = prev.Class == TokenClass::Identifier ||
                                       (prev.Class == TokenClass::Literal && prev.Detail == TokenDetail::Number);
                if (!labelSeen && labelName && (i == 2 || at(i - 2).Text == ":")) {
                    setClass(token, TokenClass::Separator, TokenDetail::LabelColon);
                    setClass(prev, TokenClass::Special, TokenDetail::LabelDefinition);
                    labelSeen = true;
                } else {
                    setClass(token, TokenClass::Separator, TokenDetail::StatementSeparator);
                    labelSeen = false;
                }
            }
        } else if (c == '_' && token.Text.size() == 1 && i == count && i > 1) {
            at(previousFilled(scratch, i)).Continued |= ContinuedBit;
            resetToken(token);
        } else if (token.Class == TokenClass::Unclassified) {
            setClass(token, TokenClass::Operator, TokenDetail::Punctuation);
        }
    }
    // Emptied tokens go; an all-blank record keeps its one BlankRecord token.
    int32_t kept = 0;
    for (int32_t i = 1; i <= count; ++i) {
        Token& token = at(i);
        if (token.Text.empty() && !(i == 1 && token.Class == TokenClass::Special))
            continue;
        ++kept;
        if (kept != i)
            takeToken(at(kept), token);  // every skipped slot was emptied
    }
    for (int32_t i = kept + 1; i <= count; ++i)
        resetToken(at(i));
    if (kept == 0) {
        kept = 1;
        setClass(at(1), TokenClass::Special, TokenDetail::BlankRecord);
    }
    count = kept;
}

ReadResult readRecord(SourceFile& file, SourceStore& store)
{
    if (file.atEnd())
        return ReadResult::EndOfFile;
    if (store.RecordCount == 0)
        Bab.File.recordCounter = 0;
    int32_t& counter = Bab.File.recordCounter;
    std::string detail;
    bool failed = false;
    int32_t count = 0;
    try {
        const std::string_view line = file.readLine();
        if (static_cast<int32_t>(line.size()) > MaxRecordLength)
            throw ReadFailure{"Record too big -- greater than" + support::n(MaxRecordLength) + " characters"};
        ExtractTokens(line, Bab.Scratch, count);
        AnalyzeTokens(Bab.Scratch, count);
        const int32_t first = store.TokenCount + 1;
        const int32_t last = first + count - 1;
        if (last > MaxTokens || counter + 1 > MaxRecords)
            throw ReadFailure{"Too many tokens -- more than" + support::n(MaxTokens)};
        // One slot beyond the limit stays free for the substitute of a failing record.
        while (static_cast<int32_t>(store.Tokens.size()) <= last + 1) {
            const size_t grown = std::min<size_t>(store.Tokens.size() + TokenGrowth, MaxTokens + 2);
            store.Tokens.resize(grown);
        }
        ++counter;
        growRecords(store.Records, counter, RecordGrowth);
        // The store's unused slots are empty, so swapping leaves the scratch tokens empty.
        for (int32_t k = 0; k < count; ++k)
            takeToken(store.Tokens[static_cast<size_t>(first + k)], Bab.Scratch[static_cast<size_t>(k) + 1]);
        count = 0;
        store.TokenCount = static_cast<int16_t>(last);
        Record record;
        record.FirstToken = static_cast<int16_t>(first);
        record.LastToken = static_cast<int16_t>(last);
        store.Records[static_cast<size_t>(counter)] = record;
    } catch (const ReadFailure& failure) {
        failed = true;
        detail = failure.detail;
    } catch (const support::PlatformError& error) {
        failed = true;
        detail = error.text;
    } catch (const support::ApplicationError&) {
        failed = true;
        detail = "Unknown error";
    } catch (const std::bad_alloc&) {
        failed = true;
        detail = "Out of memory";
    }
    if (failed) {
        for (int32_t k = 1; k <= count && k < static_cast<int32_t>(Bab.Scratch.size()); ++k)
            resetToken(Bab.Scratch[static_cast<size_t>(k)]);
        substituteFailedRecord(file, store, detail);
    }
    if (file.atEnd()) {
        ++counter;
        growRecords(store.Records, counter, 1);
        store.Records[static_cast<size_t>(counter)] = Record{};
    }
    store.RecordCount = static_cast<int16_t>(counter);
    return failed ? ReadResult::Failed : ReadResult::Read;
}

void substituteFailedRecord(SourceFile& file, SourceStore& store, const std::string& detail)
{
    int32_t& counter = Bab.File.recordCounter;
    const std::string message = "The following error occured reading record:" + support::n(counter + 1) + ". " +
                                "Remainder of file not processed." + support::LineBreak + support::LineBreak + detail;
    support::ShowMessage(message, platform::MessageIcon::Exclamation);
    const int32_t index = store.TokenCount + 1;
    if (static_cast<int32_t>(store.Tokens.size()) <= index)
        store.Tokens.resize(static_cast<size_t>(index) + 1);
    Token& token = store.Tokens[static_cast<size_t>(index)];
    token = Token{};
    token.Class = TokenClass::Invalid;
    token.Text = InvalidRecordText;
    store.TokenCount = static_cast<int16_t>(index);
    ++counter;
    growRecords(store.Records, counter, 1);
    Record record;
    record.FirstToken = static_cast<int16_t>(index);
    record.LastToken = static_cast<int16_t>(index);
    store.Records[static_cast<size_t>(counter)] = record;
    support::Status = support::StatusInvalidData;
    support::Reason = 0;
    file.stopReading();
}

void ReadRecordExtractTokens(SourceFile& file, SourceStore& store)
{
    if (readRecord(file, store) == ReadResult::EndOfFile)
        support::Status = support::StatusEndOfFile;
}

}  // namespace lumbra::engine
