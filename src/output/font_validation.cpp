/*
 * Tries each stored font on the real picture or printer, reads back what the device took and
 * corrects the stored attributes to match. On the screen a refusal changes one attribute and the
 * whole pass starts again, up to a limit. On the printer a single run goes through face, size,
 * flags and a width test, gathering notes for the user, and an unusable face disables printing.
 * The routines for all elements validate first and measure afterwards, because the metrics depend
 * on the final fonts. The sample routine only paints the dialogs' boxes and changes no attributes.
 */
#include "output/font_validation.h"

#include "documents/app_state.h"
#include "documents/settings.h"
#include "output/elements.h"
#include "output/output_state.h"
#include "support/logging.h"
#include "support/messages.h"
#include "support/status.h"

#include <cmath>
#include <cstdio>
#include <functional>

namespace lumbra::output {

using documents::Display;
using documents::Print;
using documents::Settings;
using support::LobWrite;
using support::Log;
using support::PlatformError;
using support::TraceScope;
namespace ErrorNumber = support::PlatformErrorNumber;

namespace {

// A face or size refused after this many fallbacks is taken as the surface has it.
constexpr int MaxScreenFontRetries = 4;
// The message in sizeStep has this limit written out as 100, so the two must be changed together.
constexpr float MaxFontPoints = 100;

bool isBlank(const std::string& s)
{
    return s.find_first_not_of(' ') == std::string::npos;
}

// n(x) for a size that may have a fraction: " 12", " 10.5".
std::string nSize(float value)
{
    char buf[32];
    if (value == std::round(value))
        std::snprintf(buf, sizeof buf, "%.0f", static_cast<double>(value));
    else
        std::snprintf(buf, sizeof buf, "%g", static_cast<double>(value));
    // The blank stands where a minus sign would be, so callers join the number straight to a word:
    // "set to" and 12 give "set to 12".
    return (value < 0 ? "" : " ") + std::string(buf);
}

std::string yesNo(bool value)
{
    return value ? "True" : "False";
}

// A mismatch found by reading back is raised with the same number as a refusal by the surface, so
// one catch handles both.
[[noreturn]] void fontError()
{
    throw PlatformError(ErrorNumber::InvalidPropertyValue, "Invalid property value");
}

// A surface's current size as a fallback; 12 points when it reports none it
// could be given again (a size it refused is never kept: every later use would
// be refused too).
float usableSize(const Surface& s)
{
    const float size = s.fontSize();
    return size >= 1 && size <= MaxFontPoints ? size : 12;
}

// A surface may report a size slightly off the one it was given: 9.95 for 10 passes, 9.75 does
// not.
bool differentSize(float a, float b)
{
    return std::fabs(a - b) >= 0.1F;
}

// One pass of the screen validation; throws the font error with `step` telling where.
// A face that is not installed but that the surface substitutes another for
// (Windows names such as Courier or Arial, through the platform's font
// substitution) leaves the substitute's name in `substitute`.
void screenFontPass(Surface& s, ElementAttributes& a, int& step, std::string& substitute)
{
    step = 2; // a size the picture refuses here is handled like one it refuses below
    // The size is set before the face and again after it, since the face chosen can depend on the
    // size in force. A size above the limit is passed over here, so the face is settled first and
    // the size is refused further down.
    if (a.FontSize != 0 && a.FontSize <= MaxFontPoints)
        s.setFontSize(a.FontSize);
    if (!a.FontName.empty()) {
        step = 1;
        s.setFontName(a.FontName);
        // Setting a face can succeed and still give another one; only the name read back shows it.
        if (!SameFontFace(a.FontName, s.fontName())) {
            substitute = s.fontName();
            fontError();
        }
    }
    if (a.FontSize != 0) {
        step = 2;
        if (a.FontSize > MaxFontPoints)
            fontError();
        s.setFontSize(a.FontSize);
        if (differentSize(s.fontSize(), a.FontSize))
            fontError();
    }
    // The caller has no fallback for an error raised from here on and throws it further. A flag
    // that the surface merely ignores is cleared instead.
    step = 3;
    // Each entry refers to the field in the caller's attributes, so clearing it below changes the
    // stored element.
    const struct {
        bool& flag;
        void (Surface::*set)(bool);
        bool (Surface::*get)() const;
    } flags[] = {{a.FontBold, &Surface::setFontBold, &Surface::fontBold},
                 {a.FontItalic, &Surface::setFontItalic, &Surface::fontItalic},
                 {a.FontStrikeThru, &Surface::setFontStrikeThru, &Surface::fontStrikeThru},
                 {a.FontUnderline, &Surface::setFontUnderline, &Surface::fontUnderline}};
    for (const auto& f : flags) {
        // Only wanted flags are set and read back; for the others the surface keeps the setting it
        // has.
        if (f.flag) {
            (s.*f.set)(true);
            if (!(s.*f.get)())
                f.flag = false;
        }
    }
}

} // namespace

void LmbbValidateScreenFont(ElementAttributes& a)
{
    TraceScope trace(Log.LogTraceApp, "LmbbValidateScreenFont");
    Surface& s = MediumSurface(Display);
    // The pass restarts after each change because face and size are checked together. A size of
    // 120 on a picture standing at 10 fails in the first pass, is replaced by 10, and is tried
    // again with the same face in the second.
    for (int attempt = 0;; ++attempt) {
        int step = 0;
        std::string substitute;
        try {
            screenFontPass(s, a, step, substitute);
            return;
        } catch (const PlatformError& e) {
            // Step 1 is the face and step 2 the size, the two things that can be replaced.
            if (e.number != ErrorNumber::InvalidPropertyValue || step > 2)
                throw;
            // attempt starts at 0, so four fallbacks are made and the fifth refusal ends the
            // search.
            if (attempt >= MaxScreenFontRetries) {
                // Even the fallbacks were refused: keep what the picture uses.
                a.FontName = s.fontName();
                a.FontSize = usableSize(s);
                return;
            }
            if (step == 1 && !isBlank(substitute)) {
                a.FontName = substitute; // the face the platform draws for the name, before any fall-back
            } else if (step == 1) {
                // There is no substitute when setting the face was itself refused or the name read
                // back was blank. The first installed face is taken then, or the picture's current
                // one if the list is empty.
                const std::vector<std::string> faces = s.fonts();
                a.FontName = faces.empty() ? s.fontName() : faces.front();
            } else {
                a.FontSize = usableSize(s);
            }
        }
    }
}

namespace {

// State of one printer validation.
struct PrinterCheck {
    Surface& printer;
    // Held by reference and corrected in place, so later steps and messages work with the
    // corrected values.
    ElementAttributes& a;
    bool showMessages;
    std::string note;
    bool show = false;

    // The face is read at the time of the call: after a substitution the text names the
    // substitute.
    std::string header() const
    {
        return std::string("\r\n\r\nThe selected printer (Windows default printer) -- ") + Settings().PrinterName +
               " -- does not support " + a.FontName;
    }
    void addNote(const std::string& text)
    {
        // The text is collected even when the user is not to be told; show alone decides whether
        // report brings it up.
        note += header() + text;
        show = show || showMessages;
    }
    // Runs a step whose refusal is ignored; false when it was refused.
    static bool tolerant(const std::function<void()>& step)
    {
        // An ApplicationError and an invalid property value count as a refusal. Other platform
        // errors, a printer error among them, pass through to LmbbValidatePrinterFont.
        try {
            step();
            return true;
        } catch (const support::ApplicationError&) {
        } catch (const PlatformError& e) {
            if (e.number != ErrorNumber::InvalidPropertyValue)
                throw;
        }
        return false;
    }
    void disablePrinting()
    {
        // Replaces the notes gathered so far and is shown whatever showMessages says.
        // StatusInvalidData also makes ValidateAllPrinterFonts stop at this element.
        note = header() + "\r\n\r\n" + "Lumbra's Printing functions are disabled." + "\r\n\r\n" +
               "In order to print either select different fonts using Option/Fonts or " +
               "choose a different printer with File/Print Setup or " + "install the desired font(s).";
        show = true;
        support::Status = support::StatusInvalidData;
    }
    // A face that is not installed (a Windows name such as Courier New) is
    // printed in the face the platform substitutes for it, as on the screen;
    // one that is installed but refused, or no substitute, makes the font unusable.
    void takeSubstitute()
    {
        // setFontName has already run, so the printer's present face is the one the platform put
        // in for the name.
        const std::string substitute = printer.fontName();
        bool installed = false;
        for (const std::string& face : printer.fonts())
            installed = installed || SameFontFace(a.FontName, face);
        // The exception is caught by tolerant in essentialSteps, which turns it into false and so
        // ends the run.
        if (installed || isBlank(substitute))
            throw support::ApplicationError{};
        LobWrite(" FontName " + a.FontName + " is printed as " + substitute);
        a.FontName = substitute;
    }
    // Steps 2 and 8: false when the font cannot be used at all.
    bool essentialSteps(int step)
    {
        // Step 2 selects the face and checks it by name. Any other number tests the width of a
        // letter, where 0 marks a font that cannot be used.
        return tolerant([&] {
            if (step == 2) {
                printer.setFontName(a.FontName);
                if (!SameFontFace(a.FontName, printer.fontName()))
                    takeSubstitute();
            } else if (printer.textWidth("A") == 0) {
                throw support::ApplicationError{};
            }
        });
    }
    void sizeStep()
    {
        if (a.FontSize == 0) {
            a.FontSize = 12;
            LobWrite(" Unpopulated FontSize set to" + nSize(a.FontSize));
        }
        // This message appears even when showMessages is false, unlike the notes.
        if (a.FontSize > MaxFontPoints) {
            support::ShowMessage("Font-size specified as" + nSize(a.FontSize) + ". " +
                                     "Maximum allowed is 100 which is what will be used.",
                                 platform::MessageIcon::Exclamation);
            a.FontSize = MaxFontPoints;
        }
        const bool accepted = tolerant([&] { printer.setFontSize(a.FontSize); });
        const float taken = accepted ? printer.fontSize() : usableSize(printer);
        // Whole points are compared. If 10 is wanted, a printer at 10.4 passes and the stored size
        // stays 10; one at 10.5 rounds to 11, so a note naming 11 is added and 10.5 is stored.
        if (!accepted || std::lround(taken) != std::lround(a.FontSize)) {
            addNote(nSize(a.FontSize) + ". " + a.FontName + nSize(static_cast<float>(std::lround(taken))) +
                    " will be used. ");
            a.FontSize = taken;
        }
    }
    void flagSteps()
    {
        const struct {
            bool& flag;
            void (Surface::*set)(bool);
            bool (Surface::*get)() const;
            const char* text;
        } flags[] = {{a.FontBold, &Surface::setFontBold, &Surface::fontBold, " Bold.  Bold is ignored."},
                     {a.FontItalic, &Surface::setFontItalic, &Surface::fontItalic, " Italic.  Italic is ignored."},
                     {a.FontStrikeThru, &Surface::setFontStrikeThru, &Surface::fontStrikeThru,
                      " StrikeThru.  Strikethru is ignored."},
                     {a.FontUnderline, &Surface::setFontUnderline, &Surface::fontUnderline,
                      " Underline.  Underline is ignored."}};
        for (const auto& f : flags) {
            if (!f.flag)
                continue;
            tolerant([&] {
                (printer.*f.set)(true);
                // The printer may take the call and still not have the style, so the flag is read
                // back before it is trusted.
                if (!(printer.*f.get)()) {
                    f.flag = false;
                    addNote(f.text);
                }
            });
        }
    }
    // Returns false when validation ended early (printing disabled).
    bool run()
    {
        // A first try ahead of the face, its outcome ignored: sizeStep sets the size again and
        // deals with a refusal.
        if (a.FontSize != 0)
            tolerant([&] { printer.setFontSize(a.FontSize); });
        if (isBlank(a.FontName)) {
            // The printer's own Courier face where start-up found one: a face literally
            // named "Courier" is rare outside Windows, and a substitute would disable printing.
            const std::string& found = documents::App().DefaultPrinterFontName;
            a.FontName = found.empty() ? "Courier" : found;
            LobWrite(" Unpopulated FontName set to " + a.FontName);
        }
        // Without a usable face the size and flags are not tried, and the caller disables
        // printing.
        if (!essentialSteps(2))
            return false;
        sizeStep();
        flagSteps();
        // The width is tested last, with the face, size and flags in force together.
        return essentialSteps(8);
    }
    void report()
    {
        // When there is nothing to show, the log lines below are left out as well.
        if (!show || note.empty())
            return;
        support::ShowMessage(note, platform::MessageIcon::Exclamation);
        LobWrite(" Current settings...");
        // These values come from the printer and not from the attributes, so the log tells what
        // the device holds.
        LobWrite("  FontName=" + printer.fontName());
        LobWrite("  FontSize=" + nSize(printer.fontSize()));
        LobWrite("  FontBold=" + yesNo(printer.fontBold()));
        LobWrite("  FontItalic=" + yesNo(printer.fontItalic()));
        LobWrite("  FontStrikeThru=" + yesNo(printer.fontStrikeThru()));
        LobWrite("  FontUnderline=" + yesNo(printer.fontUnderline()));
    }
};

} // namespace

void LmbbValidatePrinterFont(ElementAttributes& attributes, bool showMessages)
{
    TraceScope trace(Log.LogTraceApp, "LmbbValidatePrinterFont");
    OutputShared& out = Output();
    // The checks set the printer directly, past its cache, so the next SetPrinterAttributes has to
    // reload it.
    out.RefreshPrinterCache = true;
    // Starts as false on each call, so afterwards the flag speaks for the element checked last.
    // ValidateAllPrinterFonts stops at the first failure, which makes it hold for the whole set
    // there.
    out.PrinterFontsValid = false;
    if (!Settings().PrinterAvailable || out.Printer == nullptr)
        return;
    PrinterCheck check{*out.Printer, attributes, showMessages, {}};
    try {
        if (check.run())
            out.PrinterFontsValid = true;
        else
            check.disablePrinting();
        check.report();
    } catch (const PlatformError& e) {
        if (e.number != ErrorNumber::Printer)
            throw;
        support::Status = support::StatusAborted;
    }
}

void ValidateAllScreenFonts()
{
    TraceScope trace(Log.LogTraceApp, "ValidateAllScreenFonts");
    for (int e = 1; e <= documents::ElementCount; ++e)
        LmbbValidateScreenFont(Settings().Elements[e].Attributes[Display]);
    // The checks have changed the picture behind the cache; this call reloads it for each element,
    // so stale values do no harm.
    GetScreenFontMetrics();
}

void ValidateAllPrinterFonts(bool showMessages)
{
    TraceScope trace(Log.LogTraceApp, "ValidateAllPrinterFonts");
    OutputShared& out = Output();
    // Printing is switched off first and on again only after the last element has passed, so each
    // early return leaves it off.
    if (out.SetPrintCommandEnabled)
        out.SetPrintCommandEnabled(false);
    if (!Settings().PrinterAvailable || out.Printer == nullptr)
        return;
    // Clears a leftover abort or invalid-data status, which the tests in the loop would take for
    // the first element's result.
    support::Status = 0;
    for (int e = 1; e <= documents::ElementCount; ++e) {
        LmbbValidatePrinterFont(Settings().Elements[e].Attributes[Print], showMessages);
        if (support::Status == support::StatusAborted)
            return;
        if (support::Status == support::StatusInvalidData)
            return; // printing stays disabled
    }
    // Reached only when no element failed, so a set that was given up halfway is not written.
    documents::WritePrinterFontAttrsToINIFile();
    if (out.SetPrintCommandEnabled)
        out.SetPrintCommandEnabled(true);
    GetPrinterFontMetrics();
}

void LmbbDisplayLMBRColorLMBRFontSample(const documents::ElementTable& elementsCopy, const SampleBoxes& dialog)
{
    TraceScope trace(Log.LogTraceApp, "LmbbDisplayLMBRColorLMBRFontSample");
    // Platform errors are swallowed one step at a time, so a box that refuses one attribute still
    // gets the others and its text.
    const auto ignoring = [](const std::function<void()>& step) {
        try {
            step();
        } catch (const PlatformError&) {
        }
    };
    for (size_t i = 0; i < dialog.size(); ++i) {
        Surface* box = dialog[i];
        if (box == nullptr)
            continue;
        // Index 8, for example, gives element 3 (8 % 6 + 1) and falls in the Print half.
        const int element = static_cast<int>(i % 6) + 1;
        const int medium = i < 6 ? Display : Print;
        const ElementAttributes& a = elementsCopy[element].Attributes[medium];
        ignoring([&] {
            box->clear();
            box->box(box->scaleLeft(), box->scaleTop(), box->scaleLeft() + box->scaleWidth(),
                     box->scaleTop() + box->scaleHeight(), a.BackColor);
        });
        if (a.FontSize != 0)
            ignoring([&] { box->setFontSize(a.FontSize); });
        // With a blank name or a size of 0 the box keeps the font it has, which may stem from an
        // earlier sample.
        if (!isBlank(a.FontName))
            ignoring([&] { box->setFontName(a.FontName); });
        if (a.FontSize != 0)
            ignoring([&] { box->setFontSize(a.FontSize); });
        ignoring([&] { box->setFontBold(a.FontBold); });
        ignoring([&] { box->setFontItalic(a.FontItalic); });
        ignoring([&] { box->setFontStrikeThru(a.FontStrikeThru); });
        ignoring([&] { box->setFontUnderline(a.FontUnderline); });
        ignoring([&] { box->setForeColor(a.ForeColor); });
        // This box gets a single blank in place of a caption; its background is still filled.
        const bool blankSample = medium == Display && element == documents::PageHeads;
        const std::string text =
            blankSample ? " " : std::string(medium == Display ? "Display " : "Print ") + elementsCopy[element].Name;
        ignoring([&] {
            box->setCurrentX(box->scaleLeft());
            box->setCurrentY(box->scaleTop());
            box->print(text, false);
        });
    }
}

} // namespace lumbra::output
