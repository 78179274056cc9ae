#include "engine/analysis.h"

#include "engine/keywords.h"
#include "engine/readerdetail.h"
#include "engine/state.h"
#include "platform/ascii.h"
#include "support/logging.h"
#include "support/messages.h"
#include "support/status.h"

namespace lumbra::engine {

namespace {

using platform::equalsIgnoringCase;

bool isOneOf(std::string_view text, std::initializer_list<std::string_view> words)
{
    for (std::string_view word : words) {
        if (equalsIgnoringCase(text, word))
            return true;
    }
    return false;
}

Token& tokenAt(SourceStore& store, int32_t index)
{
    return store.Tokens[static_cast<size_t>(index)];
}

const Token& tokenAt(const SourceStore& store, int32_t index)
{
    return store.Tokens[static_cast<size_t>(index)];
}

// The keyword of a statement's verb ("LET" for an assignment); empty without a verb.
std::string_view verbWord(const SourceStore& store, const Statement& statement)
{
    if (statement.Verb == 0)
        return {};
    return Bab.KeyWords[static_cast<size_t>(tokenAt(store, statement.Verb).pKeyWord)].KeyWord;
}

// A level or depth below 0: always logged; shown and raised only with fix-up traps on.
// The caller has repaired the value before.
void internalError(const char* routine, const char* condition)
{
    const std::string text = std::string(routine) + " -- Internal Error" + support::LineBreak + support::LineBreak +
                             condition + support::LineBreak + "More information follows...";
    if (!Bab.FixUpTrapsEnabled) {
        support::LobWriteMessageFrame(text);
        return;
    }
    support::ShowMessage(text, platform::MessageIcon::Exclamation);
    support::RaiseStatus(support::StatusInternalError);
}

void markLabel(SourceStore& store, int32_t index)
{
    Token& token = tokenAt(store, index);
    token.Class = TokenClass::Special;
    token.Detail = TokenDetail::LabelReference;
}

void markIfNumber(SourceStore& store, int32_t index)
{
    const Token& token = tokenAt(store, index);
    if (token.Class == TokenClass::Literal && token.Detail == TokenDetail::Number)
        markLabel(store, index);
}

// The first token from `from` to `to` whose text is `word`; 0 when none.
int32_t findWord(const SourceStore& store, int32_t from, int32_t to, std::string_view word)
{
    for (int32_t k = from; k <= to; ++k) {
        if (equalsIgnoringCase(tokenAt(store, k).Text, word))
            return k;
    }
    return 0;
}

// The jump target after THEN or ELSE (or after THEN GOTO / ELSE GOTO) in a single-line If.
int32_t markBranchTarget(SourceStore& store, int32_t keyword, int32_t last)
{
    int32_t target = keyword + 1;
    if (target < last && equalsIgnoringCase(tokenAt(store, target).Text, "GOTO"))
        ++target;
    markIfNumber(store, target);
    return target;
}

void scanIf(SourceStore& store, int32_t t, int32_t ls)
{
    if (ls == 0 || equalsIgnoringCase(tokenAt(store, ls).Text, "THEN"))
        return;
    const int32_t then = findWord(store, t, ls, "THEN");
    if (then == 0 || then >= ls)
        return;
    const int32_t target = markBranchTarget(store, then, ls);
    const int32_t otherwise = findWord(store, target + 1, ls, "ELSE");
    if (otherwise == 0 || otherwise >= ls)
        return;
    markBranchTarget(store, otherwise, ls);
}

void scanOn(SourceStore& store, int32_t t, int32_t ls)
{
    if (t + 1 <= ls && equalsIgnoringCase(tokenAt(store, t).Text, "ERROR") &&
        equalsIgnoringCase(tokenAt(store, t + 1).Text, "GOTO")) {
        if (t + 2 <= ls)
            markLabel(store, t + 2);
        return;
    }
    for (int32_t k = t; k <= ls; ++k) {
        const std::string& text = tokenAt(store, k).Text;
        if (equalsIgnoringCase(text, "GOSUB") || equalsIgnoringCase(text, "GOTO")) {
            for (int32_t m = k + 1; m <= ls; ++m) {
                if (tokenAt(store, m).Text != ",")
                    markLabel(store, m);
            }
            return;
        }
    }
}

// The flags a verb keyword gives its statement.
void applyVerb(SourceStore& store, Statement& st, const KeyWord& v)
{
    const bool inForm = Bab.File.InFormDefinition;
    const std::string_view word = v.KeyWord;
    if (word == "FUNCTION" || word == "PROPERTY" || word == "SUB") {
        st.Class = StatementClass::ProcedureStart;
    } else if (word == "END" && st.Verb < st.LastToken &&
               isOneOf(tokenAt(store, st.Verb + 1).Text, {"FUNCTION", "PROPERTY", "SUB"})) {
        st.Class = StatementClass::ProcedureEnd;
    }
    if (word == "GOSUB" || word == "GOTO" || word == "IF" || word == "ON" || word == "RESUME")
        ScanForLabelReferences(tokenAt(store, st.Verb).pKeyWord, st, store);
    const std::string_view lastText =
        st.LastSignificant != 0 ? std::string_view(tokenAt(store, st.LastSignificant).Text) : std::string_view();
    if (v.Indent) {
        bool opens = !inForm;
        if (word == "BEGIN" || word == "BEGINPROPERTY")
            opens = inForm;
        else if (word == "IF")
            opens = st.LastSignificant != 0 && equalsIgnoringCase(lastText, "THEN");
        if (opens)
            st.Flags |= StatementFlags::Indent;
    }
    if (v.KeepLeadingComments)
        st.Flags |= StatementFlags::KeepLeadingComments;
    if (v.Outdent) {
        bool closes = !inForm;
        if (word == "END")
            closes = st.LastSignificant != 0 && (!isOneOf(lastText, {"END", "FUNCTION", "PROPERTY", "SUB"}) ||
                                                 (st.Flags & StatementFlags::FormDefinition));
        else if (word == "ENDPROPERTY")
            closes = inForm;
        if (closes)
            st.Flags |= StatementFlags::Outdent;
    }
}

// Finds the verb: the first verb keyword at the start of the statement or after a
// word that lets a verb follow (Private Sub), or the "=" of an assignment.
void findVerb(SourceStore& store, Statement& st, int32_t first, int32_t verbFirst)
{
    for (int32_t k = first; k <= st.LastToken; ++k) {
        Token& token = tokenAt(store, k);
        if (token.pKeyWord != 0 && Bab.KeyWords[static_cast<size_t>(token.pKeyWord)].Class == 'V') {
            const Token& prev = tokenAt(store, k - 1);
            const KeyWord& prevKw = Bab.KeyWords[static_cast<size_t>(prev.pKeyWord)];
            if (k == verbFirst || prevKw.ClassOverride || prevKw.ScanForVerb ||
                (k == verbFirst + 1 && prev.Text == "#")) {
                st.Verb = k;
                if (!Bab.KeyWords[static_cast<size_t>(token.pKeyWord)].ClassOverride)
                    return;
            }
        } else if (token.pKeyWord == 0 && token.Text == "=") {
            st.Verb = k;
            token.pKeyWord = Bab.LetKeyWord;
            return;
        }
    }
}

} // namespace

void AnalyzeStatement(SourceStore& store, int32_t& i, int32_t last)
{
    ++store.StatementCount;
    growStatements(store.Statements, store.StatementCount);
    Statement st;
    int32_t first = i;
    st.FirstToken = i;
    const Token& head = tokenAt(store, first);
    if (head.Class == TokenClass::Special &&
        (head.Detail == TokenDetail::Comment || head.Detail == TokenDetail::BlankRecord)) {
        st.Class =
            head.Detail == TokenDetail::Comment ? StatementClass::CommentStatement : StatementClass::BlankStatement;
        st.LastToken = last;
        i = last + 1;
        store.Statements[static_cast<size_t>(store.StatementCount)] = st;
        return;
    }
    int32_t verbFirst = first;
    if (head.Class == TokenClass::Special && head.Detail == TokenDetail::LabelDefinition) {
        st.Flags |= StatementFlags::Label;
        if (head.Text[0] <= '9') {
            ++first; // a line number takes no part in the analysis
            verbFirst = first;
        } else if (first < last && tokenAt(store, first + 1).Class == TokenClass::Separator &&
                   tokenAt(store, first + 1).Detail == TokenDetail::LabelColon) {
            verbFirst = first + 2; // "Retry: If x Then": the verb follows the label
        }
    }
    int32_t k = first;
    for (; k <= last; ++k) {
        const Token& token = tokenAt(store, k);
        if (token.Class != TokenClass::Special && token.Class != TokenClass::Separator)
            st.LastSignificant = k;
        if (token.Class == TokenClass::Separator && token.Detail == TokenDetail::StatementSeparator)
            break;
    }
    if (k <= last) {
        last = k;
        i = k + 1;
    } else {
        i = last + 1;
    }
    st.LastToken = last;
    findVerb(store, st, first, verbFirst);

    FileAnalysis& file = Bab.File;
    if (file.AtFileHead && !file.InFormDefinition && st.Verb != 0) {
        const std::string_view word = verbWord(store, st);
        // VERSION 2.00 heads a form's definition, VERSION 1.0 CLASS a class module's header.
        const bool version =
            word == "VERSION" &&
            (last == first + 1 || (last == first + 2 && equalsIgnoringCase(tokenAt(store, last).Text, "CLASS")));
        file.InFormDefinition = word == "BEGIN" || version;
    }
    // In the later language the form's definition ends at its first Attribute
    // line (or, in a file without one, at a procedure head outside its blocks).
    if (file.InFormDefinition && file.LaterLanguage && st.Verb != 0) {
        const std::string_view word = verbWord(store, st);
        if (word == "ATTRIBUTE" ||
            (file.IndentLevel == 0 && (word == "SUB" || word == "FUNCTION" || word == "PROPERTY"))) {
            file.InFormDefinition = false;
            file.IndentLevel = 0;
        }
    }
    if (file.InFormDefinition)
        st.Flags |= StatementFlags::FormDefinition;
    if (st.Verb != 0)
        applyVerb(store, st, Bab.KeyWords[static_cast<size_t>(tokenAt(store, st.Verb).pKeyWord)]);
    store.Statements[static_cast<size_t>(store.StatementCount)] = st;
}

void ScanForLabelReferences(int16_t keyWordIndex, const Statement& statement, SourceStore& store)
{
    const std::string_view word = Bab.KeyWords[static_cast<size_t>(keyWordIndex)].KeyWord;
    const int32_t t = statement.Verb + 1;
    const int32_t ls = statement.LastSignificant;
    if (word == "GOSUB" || word == "GOTO") {
        if (t <= ls)
            markLabel(store, t);
    } else if (word == "IF") {
        scanIf(store, t, ls);
    } else if (word == "ON") {
        scanOn(store, t, ls);
    } else if (word == "RESUME") {
        if (t <= ls && t <= store.TokenCount && !equalsIgnoringCase(tokenAt(store, t).Text, "NEXT"))
            markLabel(store, t);
    }
}

void OutdentMultipleNext(int16_t& level, const Statement& statement, const SourceStore& store)
{
    int32_t depth = 0;
    for (int32_t k = statement.Verb + 1; k <= statement.LastSignificant; ++k) {
        const std::string& text = tokenAt(store, k).Text;
        if (text == "(") {
            ++depth;
        } else if (text == ")") {
            if (--depth < 0) {
                depth = 0;
                internalError("OutdentMultipleNext", "Paren-level < 0.");
            }
        } else if (text == "," && depth == 0) {
            --level;
        }
    }
}

namespace {

// The record just read: the end-of-file record, when one was appended, follows it.
int32_t lastReadRecord(const SourceFile& file, const SourceStore& store)
{
    return file.atEnd() ? store.RecordCount - 1 : store.RecordCount;
}

// The level a record inside the body gets: one deeper than the block level
// when bodies are indented. IndentLevel itself stays as without the setting, so
// every other line keeps its level and the repair at 0 still holds the body's level.
int16_t bodyLevel()
{
    const FileAnalysis& file = Bab.File;
    return static_cast<int16_t>(file.IndentLevel + (file.IndentBodies && file.InProcedureBody ? 1 : 0));
}

// A unit cut short by a reading error: its records (the substitute included) get the current level.
void stampUnfinishedUnit(SourceStore& store, int32_t firstRecord)
{
    for (int32_t r = firstRecord; r < store.RecordCount; ++r)
        store.Records[static_cast<size_t>(r)].Indent = bodyLevel();
}

// True when a statement of the unit after its first code statement ends a
// procedure ("Sub A(): End Sub"): the head then opens no body.
bool closesOnSameLine(const SourceStore& store, int32_t firstCode)
{
    for (int32_t s = firstCode + 1; s <= store.StatementCount; ++s) {
        if (store.Statements[static_cast<size_t>(s)].Class == StatementClass::ProcedureEnd)
            return true;
    }
    return false;
}

void analyseRecords(SourceStore& store, int32_t record)
{
    int32_t i = store.Records[static_cast<size_t>(record)].FirstToken;
    while (i <= store.TokenCount)
        AnalyzeStatement(store, i, store.TokenCount);
}

// FirstStatement and LastStatement of the continuation records C+1..L.
void linkContinuationRecords(SourceStore& store, int32_t c, int32_t l, int32_t firstCode)
{
    const int32_t count = store.StatementCount;
    const auto statement = [&](int32_t s) -> const Statement& { return store.Statements[static_cast<size_t>(s)]; };
    int32_t s = firstCode;
    for (int32_t r = c + 1; r <= l; ++r) {
        Record& rec = store.Records[static_cast<size_t>(r)];
        int32_t k = s;
        while (k <= count && statement(k).FirstToken < rec.FirstToken)
            ++k;
        if (k > count)
            continue;
        if (statement(k).FirstToken <= rec.LastToken) {
            rec.FirstStatement = k;
            s = k + 1;
        } else {
            rec.FirstStatement = store.Records[static_cast<size_t>(r) - 1].FirstStatement;
        }
    }
    s = count;
    for (int32_t r = l - 1; r >= c; --r) {
        Record& rec = store.Records[static_cast<size_t>(r)];
        int32_t k = s;
        while (k >= firstCode && statement(k).LastToken > rec.LastToken)
            --k;
        if (k < firstCode)
            continue;
        if (statement(k).LastToken >= rec.FirstToken) {
            rec.LastStatement = k;
            s = k - 1;
        } else {
            rec.LastStatement = store.Records[static_cast<size_t>(r) + 1].LastStatement;
        }
    }
}

enum class Directive { None, If, Else, EndIf };

// #If, #ElseIf / #Else, #End If: the verb right after a "#" that starts the statement.
Directive directiveOf(const SourceStore& store, const Statement& st, std::string_view verb)
{
    if (st.Verb == 0 || st.Verb - 1 < st.FirstToken || tokenAt(store, st.Verb - 1).Text != "#")
        return Directive::None;
    if (verb == "IF")
        return Directive::If;
    if (verb == "ELSE" || verb == "ELSEIF")
        return Directive::Else;
    if (verb == "END" && st.Verb < st.LastToken && equalsIgnoringCase(tokenAt(store, st.Verb + 1).Text, "IF"))
        return Directive::EndIf;
    return Directive::None;
}

// True for End Select.
bool endsSelect(const SourceStore& store, const Statement& st, std::string_view verb)
{
    return verb == "END" && st.Verb < st.LastToken && equalsIgnoringCase(tokenAt(store, st.Verb + 1).Text, "SELECT");
}

// A directive that moves no level: at column 0 (Directives=Column0), or the
// #Else and #End If of a group whose branches hold alternative procedure
// heads, which stand with the heads. True when the unit is done.
bool fixedDirective(SourceStore& store, int32_t firstRecord, int32_t c, int32_t l, Directive directive)
{
    FileAnalysis& file = Bab.File;
    if (directive == Directive::None)
        return false;
    int16_t level = 0;
    if (file.Directives != DirectiveStyle::Column0) {
        if (!file.LaterLanguage || directive == Directive::If || file.Groups.empty() || !file.Groups.back().Heads)
            return false;
        level = file.Groups.back().Level;
    }
    for (int32_t r = firstRecord; r <= l; ++r) {
        Record& rec = store.Records[static_cast<size_t>(r)];
        rec.Indent = r >= c ? level : bodyLevel();
        if (r < c)
            rec.TiedTo = static_cast<int16_t>(c);
    }
    if (directive == Directive::EndIf && !file.Groups.empty())
        file.Groups.pop_back();
    return true;
}

// Moves the level by the unit's code statement and stamps the unit's records.
void indentUnit(SourceStore& store, int32_t firstRecord, int32_t c, int32_t l, int32_t firstCode)
{
    FileAnalysis& file = Bab.File;
    Statement& st = store.Statements[static_cast<size_t>(firstCode)];
    const std::string_view verb = verbWord(store, st);
    if (file.AtFileHead && verb != "VERSION")
        file.AtFileHead = false;
    const Directive directive = directiveOf(store, st, verb);
    if (fixedDirective(store, firstRecord, c, l, directive))
        return;
    const bool grouping = file.LaterLanguage && file.Directives == DirectiveStyle::Indent;
    if (grouping && directive == Directive::If)
        file.Groups.push_back({file.IndentLevel, false});
    if (grouping && directive == Directive::EndIf && !file.Groups.empty())
        file.Groups.pop_back();
    if (st.Flags & StatementFlags::Outdent) {
        --file.IndentLevel;
        if (file.IndentCase && endsSelect(store, st, verb))
            --file.IndentLevel; // End Select closes the last Case body and the Case level
        file.InFormDefinition = file.InFormDefinition && (file.LaterLanguage || file.IndentLevel >= 1);
        if (verb == "NEXT")
            OutdentMultipleNext(file.IndentLevel, st, store);
        if (file.IndentLevel < 0) {
            file.IndentLevel = 0;
            internalError("BabParseRecord", "Indent-level < 0.");
        }
    }
    // A procedure's head and its end lie outside the body; the comments above
    // the end are inside it, those above a head belong to the head.
    const bool head = st.Class == StatementClass::ProcedureStart;
    const bool end = st.Class == StatementClass::ProcedureEnd;
    file.AlternativeHead = head && grouping && !file.Groups.empty() && file.Groups.back().Heads;
    if (head && grouping && !file.Groups.empty()) {
        // Alternative heads in the branches of #If groups: the groups count as
        // one head and stand, with the heads, where the outermost one began.
        for (FileAnalysis::DirectiveGroup& group : file.Groups) {
            group.Heads = true;
            group.Level = file.Groups.front().Level;
        }
        file.IndentLevel = file.Groups.front().Level;
    }
    // As the editor of the later language shows them: labels, line numbers and
    // Attribute lines at column 0.
    const bool column0 = file.LaterLanguage && (verb == "ATTRIBUTE" || (st.Flags & StatementFlags::Label));
    for (int32_t r = firstRecord; r <= l; ++r) {
        Record& rec = store.Records[static_cast<size_t>(r)];
        rec.Indent = head || (end && r >= c) ? file.IndentLevel : bodyLevel();
        if (column0 && r == c)
            rec.Indent = 0;
        if (r < c)
            rec.TiedTo = static_cast<int16_t>(c);
    }
    if (end)
        file.InProcedureBody = false;
    if (st.Flags & StatementFlags::Indent) {
        const Statement& lastSt = store.Statements[static_cast<size_t>(store.StatementCount)];
        if (firstCode == store.StatementCount || (verb != "IF" && !(lastSt.Flags & StatementFlags::Outdent))) {
            ++file.IndentLevel;
            if (file.IndentCase && verb == "SELECT")
                ++file.IndentLevel; // the Case lines one level below the Select
        } else
            st.Flags &= ~StatementFlags::Indent; // closed on the same line, or a single-line If
    } else if (head) {
        file.IndentLevel = 0;
    }
    if (head)
        file.InProcedureBody = !closesOnSameLine(store, firstCode);
}

} // namespace

void BabParseRecord(SourceFile& file, SourceStore& store)
{
    support::TraceScope trace(support::Log.LogTracePackage, "BabParseRecord");
    if (!Bab.Initialized)
        support::RaiseStatus(support::StatusNotInitialized);
    if (file.atEnd()) {
        support::Status = support::StatusEndOfFile;
        return;
    }
    const int32_t firstRecord = store.RecordCount + 1;
    const int32_t firstStatement = store.StatementCount + 1;
    if (firstRecord == 1) {
        Bab.File = FileAnalysis{};
        Bab.File.IndentBodies = Bab.IndentProcedureBodies;
        const Dialect* dialect = Bab.CurrentDialectRow;
        Bab.File.LaterLanguage = dialect != nullptr && dialect->LaterLanguage;
        Bab.File.IndentCase = Bab.IndentCase.value_or(dialect != nullptr && dialect->IndentCase);
        Bab.File.Directives =
            Bab.Directives.value_or(dialect != nullptr ? dialect->Directives : DirectiveStyle::Indent);
    }

    int32_t c = 0;
    for (;;) {
        if (readRecord(file, store) == ReadResult::Failed) {
            stampUnfinishedUnit(store, firstRecord);
            return;
        }
        c = lastReadRecord(file, store);
        Record& rec = store.Records[static_cast<size_t>(c)];
        const Token& head = store.Tokens[static_cast<size_t>(rec.FirstToken)];
        if (!(head.Class == TokenClass::Special && head.Detail == TokenDetail::Comment))
            break;
        const int32_t s = store.StatementCount + 1;
        analyseRecords(store, c);
        rec.FirstStatement = s;
        rec.LastStatement = store.StatementCount;
        rec.Indent = bodyLevel();
        if (file.atEnd())
            return; // a unit of comment records only
    }

    const int32_t firstCode = store.StatementCount + 1;
    while (!file.atEnd() && (store.Tokens[static_cast<size_t>(store.TokenCount)].Continued & ContinuedBit)) {
        if (readRecord(file, store) == ReadResult::Failed) {
            stampUnfinishedUnit(store, firstRecord);
            return;
        }
    }
    const int32_t l = lastReadRecord(file, store);
    analyseRecords(store, c);
    store.Records[static_cast<size_t>(c)].FirstStatement = firstCode;
    store.Records[static_cast<size_t>(l)].LastStatement = store.StatementCount;
    linkContinuationRecords(store, c, l, firstCode);
    if (store.Statements[static_cast<size_t>(firstCode)].Class == StatementClass::ProcedureStart)
        store.Statements[static_cast<size_t>(firstStatement)].Flags |= StatementFlags::ProcedureHead;
    indentUnit(store, firstRecord, c, l, firstCode);
    // The second head of a group of alternatives begins no procedure of its own.
    if (Bab.File.AlternativeHead)
        store.Statements[static_cast<size_t>(firstStatement)].Flags &= ~StatementFlags::ProcedureHead;
}

bool BabParseFile(SourceFile& file, SourceStore& store)
{
    while (!file.atEnd())
        BabParseRecord(file, store);
    if (!file.stoppedEarly())
        support::Status = 0;
    return !file.stoppedEarly();
}

} // namespace lumbra::engine
