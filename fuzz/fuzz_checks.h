// The checks of the fuzzer, one group per reader of outside bytes. Each
// aborts with a message on the first broken rule, so libFuzzer keeps the input.
#pragma once

#include "engine/sourcefile.h"
#include "engine/store.h"

#include <string>

namespace lumbra::fuzz {

[[noreturn]] void fail(const char* what, long where = 0);

// The store's records, tokens and statements fit together.
void checkStore(const engine::SourceStore& store);
// Dialect detection names a dialect or none and leaves the file at its start.
void checkDetection(const engine::SourceFile& file, const std::string& dialect);
// text (--text's output for bytes, read into store) holds one line for each
// record the store holds, and each line is its record with only the white
// space at its start changed (and the blanks before a continuation mark).
// A cut text (at the fuzzer's size limit) is checked as far as it goes.
void checkBytesKept(const std::string& bytes, const std::string& text, bool cut, const engine::SourceStore& store);

// Settings and the recording surface for checkLayout, once.
void setUpLayout();
// The screen layout of the store's first records: every byte that is not a
// blank (nor a continuation mark) reaches the picture, in order.
void checkLayout(engine::SourceStore& store);

// The member files the project reader (the window's and --text's) finds in a project made of bytes.
void checkProjectMembers(const std::string& bytes);

// The settings-file parser: its text reads back the same; a key written with
// a value from the input reads back as that value; every other line stays.
void checkSettingsRoundTrip(const std::string& bytes);

} // namespace lumbra::fuzz
