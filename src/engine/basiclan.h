// The source-analysis engine's public API.
//
// Reading a whole file into the store:
//
//     using namespace lumbra;
//     engine::BabInit(engine::FindKeyWordFile(programDirectory));  // once: keyword file
//     std::string dialect;
//     engine::BabValidateFile(path, dialect);        // optional: "3", "4" or "?"
//     support::Status = support::Reason = 0;
//     engine::SourceStore store;
//     engine::BabInitFile(store, dialect == "?" ? "3" : dialect);
//     engine::SourceFile file = engine::SourceFile::open(path);  // throws support::PlatformError
//     const bool complete = engine::BabParseFile(file, store);   // or: while (!file.atEnd()) BabParseRecord(...)
//
// Then records 1 to store.RecordCount are filled; the last one is the empty
// end-of-file record (isEndOfFileRecord) unless the file was empty (RecordCount 0).
// For record r: store.Records[r].Indent is its level (in levels, not columns);
// its tokens are store.Tokens[Records[r].FirstToken .. Records[r].LastToken], each
// with LeadingSpace (the record's own indentation for the first) and Text; the
// last token's Continued & ContinuedBit says the record ended with " _".
// Statements[Records[r].FirstStatement .. LastStatement] are its statements.
// !complete (file.stoppedEarly()) means a record could not be read: the box was
// shown, the record is the token "???InvalidRecord???" and the rest was skipped.
// file.firstLineEnding() is the first line's ending.
#pragma once

#include "engine/analysis.h"
#include "engine/keywords.h"
#include "engine/reader.h"
#include "engine/sourcefile.h"
#include "engine/state.h"
#include "engine/store.h"
#include "engine/validation.h"

#include "support/status.h"
