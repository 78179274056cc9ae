// Stand-ins for the system services the program calls on. main() installs the
// Qt implementations; tests install the doubles from tests/support.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace lumbra::platform {

// The millisecond tick count of the log.
class Clock {
public:
    virtual ~Clock() = default;
    virtual uint32_t tickCount() = 0;
};

// The clock of a steady tick count, the same on every platform.
class SteadyClock : public Clock {
public:
    uint32_t tickCount() override;
};

// Profile files: the private settings file and the two keys read from WIN.INI.
// Sections and keys compare case-insensitively.
class ProfileService {
public:
    virtual ~ProfileService() = default;
    virtual std::string getPrivateProfileString(const std::string& section, const std::string& key,
                                                const std::string& defaultValue, const std::string& file) = 0;
    // false when the file could not be written; the file is then unchanged.
    virtual bool writePrivateProfileString(const std::string& section, const std::string& key, const std::string& value,
                                           const std::string& file) = 0;
    virtual std::string getProfileString(const std::string& section, const std::string& key,
                                         const std::string& defaultValue) = 0;

    // Private-file writes made between beginWrites and its endWrites may be
    // collected and made at once by the outermost endWrites (the calls nest).
    // endWrites is false when a collected write could not be made; the file is
    // then unchanged.
    virtual void beginWrites() {}
    virtual bool endWrites() { return true; }
    // Why the private file exists but cannot be read; empty when it can be read
    // or does not exist.
    virtual std::string readProblem(const std::string& file)
    {
        (void)file;
        return {};
    }
    // Why the last refused write was refused; empty when not known.
    virtual std::string writeProblem() const { return {}; }
};

enum class MessageButtons { Ok, OkCancel, YesNo, YesNoCancel, RetryCancel };
enum class MessageIcon { None, Stop, Question, Exclamation, Information };
enum class MessageAnswer { Ok, Cancel, Yes, No, Retry };

struct MessageRequest {
    std::string text;  // lines separated by CR LF
    std::string title; // empty: the application title
    MessageButtons buttons = MessageButtons::Ok;
    MessageIcon icon = MessageIcon::None;
    int defaultButton = 1; // 1-based, as the buttons are listed
};

// The box's default button.
MessageAnswer defaultAnswer(const MessageRequest& request);

// The answer when nobody can press a button: the default button, except that a
// Retry/Cancel box answers Cancel, since retrying unattended could repeat forever.
MessageAnswer unattendedAnswer(const MessageRequest& request);

// Message boxes. Never called directly: support's ShowMessage logs the framed
// text first and then calls the installed service.
class MessageService {
public:
    virtual ~MessageService() = default;
    virtual MessageAnswer show(const MessageRequest& request) = 0;
};

// The help viewer: command 1 shows a context (an anchor in the help file).
class HelpService {
public:
    virtual ~HelpService() = default;
    virtual void winHelp(const std::string& helpFile, int command, uint32_t data) = 0;
};

// Facts about the running program.
struct ProgramInfo {
    std::string name;      // executable base name, "LMBR" for the usual name
    std::string directory; // the executable's directory, ending with the separator
    // The words after the program's name, each whole as the shell gave it
    // (a name with blanks stays one word).
    std::vector<std::string> arguments;
    // --pdf=DIR: print with the built-in PDF printer into DIR; empty otherwise.
    std::string pdfFolder;
    // --pdf=NAME.pdf: every document of the run into that one PDF; empty otherwise.
    std::string pdfFile;
    // --codepage=N: show and print the sources in code page N for this run; 0 otherwise.
    int codePage = 0;
    // --open: the named files are opened in the window, not printed (as a desktop opens a file).
    bool openFiles = false;
};

// Name (upper-cased base name of the executable), directory (with a trailing
// "/") and the words after the program's name; the options' fields are left empty.
ProgramInfo RunningProgram(int argc, char** argv);

class PrinterService;    // platform/printer.h
class FileDialogService; // platform/file_dialog.h
class PrintSetupService; // platform/print_setup.h

struct Services {
    Clock* clock = nullptr;
    ProfileService* profile = nullptr;
    MessageService* messages = nullptr;
    HelpService* help = nullptr;
    PrinterService* printer = nullptr;
    FileDialogService* fileDialog = nullptr;
    PrintSetupService* printSetup = nullptr;
    ProgramInfo program;
};

// The installed services; the pointers stay owned by whoever installed them.
Services& services();

} // namespace lumbra::platform
