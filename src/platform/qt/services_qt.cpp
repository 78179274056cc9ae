/*
 * Reads the program's options from its arguments and puts the Qt services into the shared
 * services() record. QtServices owns the objects that record points to, so it must outlive their
 * use, and nested instances must be destroyed in reverse order.
 */
#include "platform/qt/services_qt.h"

#include <charconv>
#include <filesystem>
#include <string_view>
#include <system_error>

namespace lumbra::platform::qt {

namespace {

// The digits of --codepage=N; -1 when they are no number, so that start-up can name the word.
int parseCodePage(std::string_view digits)
{
    int number = 0;
    const auto [end, problem] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
    // The whole word must be a positive int: "1252" gives 1252, while "", "12x", "0" and a number
    // too large for int give -1.
    return problem == std::errc{} && end == digits.data() + digits.size() && number > 0 ? number : -1;
}

} // namespace

ProgramInfo programInfo(int argc, char** argv)
{
    ProgramInfo info = RunningProgram(argc, argv);
    constexpr std::string_view pdfOption = "--pdf=";
    constexpr std::string_view codePageOption = "--codepage=";
    // Later words overwrite earlier ones, so the last --pdf= or --codepage= counts. A bare
    // "--pdf=" is ignored, but a bare "--codepage=" yields -1.
    for (const std::string& word : info.arguments) {
        std::error_code error;
        if (word.rfind(pdfOption, 0) == 0 && word.size() > pdfOption.size())
            info.pdfFolder =
                std::filesystem::absolute(word.substr(pdfOption.size()), error).lexically_normal().string();
        if (word.rfind(codePageOption, 0) == 0)
            info.codePage = parseCodePage(std::string_view(word).substr(codePageOption.size()));
        if (word == "--open")
            info.openFiles = true;
    }
    return info;
}

QtServices::QtServices(ProgramInfo program) : m_previous(services())
{
    // m_previous was copied in the initialiser list, before these assignments; copied any later it
    // would hold this object's own pointers.
    Services& installed = services();
    installed.clock = &m_clock;
    installed.messages = &m_messages;
    installed.help = &m_help;
    installed.printer = &m_printer;
    installed.profile = &m_profile;
    installed.program = std::move(program);
}

QtServices::~QtServices()
{
    // Runs before the members are destroyed, so services() is not left pointing at dead objects.
    // The program facts stay as installed.
    Services& installed = services();
    installed.clock = m_previous.clock;
    installed.messages = m_previous.messages;
    installed.help = m_previous.help;
    installed.printer = m_previous.printer;
    installed.profile = m_previous.profile;
}

} // namespace lumbra::platform::qt
