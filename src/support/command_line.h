// The command line of printing (lmbr FILE..., lmbr --pdf[=DIR|=NAME.pdf]
// FILE...): the usual rules, so that a mistyped option never prints.
#pragma once

#include <string>
#include <vector>

namespace lumbra::support {

struct PrintCommandLine {
    std::vector<std::string> files; // the names to print, in order, each whole as given
    bool pdf = false;               // --pdf, with or without a value
    std::string pdfFolder;          // --pdf=DIR made absolute; empty for --pdf alone
    std::string pdfFile;            // --pdf=NAME.pdf made absolute: one PDF for the whole run
    int codePage = 0;               // --codepage=N; 0 when not given
    bool open = false;              // --open: the files are opened in the window, not printed
    std::string usageError;         // why the command line is wrong; empty when it is right
};

// Parses the words after the program's name. "--" ends the options: every
// later word is a name, "-x" and "--y" included. A word of the form "/X" (one
// slash, no such file) is an option word of old and is skipped. Any other
// word beginning with "-" other than "-" itself, an --pdf= without a value,
// a --codepage that names no code page this program knows, and --open with
// --pdf are usage errors.
// Names holding "*" or "?" are names like any other (a shell glob that
// matched nothing is then reported as a missing file).
PrintCommandLine ParsePrintCommandLine(const std::vector<std::string>& args);

// One written path as a line of standard output: "\\" for a backslash, "\n"
// for a line feed, "\t" for a tab, "\xHH" for any other control byte and for
// every byte that is not part of valid UTF-8. Other paths are unchanged.
std::string ListedPath(const std::string& path);

} // namespace lumbra::support
