// The launchers of the option dialogs: copies of the settings into the dialog,
// and after OK the settings replaced, written and the window refreshed.
#include "documents/file_set.h"
#include "documents/settings.h"
#include "documents/startup.h"
#include "output/display.h"
#include "output/elements.h"
#include "output/font_validation.h"
#include "output/output_state.h"
#include "output/print_area.h"
#include "support/code_page.h"
#include "support/global.h"
#include "support/logging.h"
#include "support/messages.h"
#include "support/status.h"
#include "ui/lmbr_app.h"
#include "ui/lmbr_color.h"
#include "ui/lmbr_dialect.h"
#include "ui/lmbr_file_ext.h"
#include "ui/lmbr_font.h"
#include "ui/lmbr_format.h"
#include "ui/lmbr_page_layout.h"
#include "ui/lmbr_view.h"
#include "ui/lmbr_views.h"

namespace lumbra::ui {

using support::Reason;
using support::Status;

// Ties the option menu items to their launchers and carries an accepted choice from a dialog back
// into the shared settings. A launcher hands local copies to its dialog, and the answer comes back
// through the global Status, so nothing is stored unless it equals StatusDialogOK. What follows
// depends on what the setting affects: a redraw, a fresh read of the file, a new print area, or
// nothing beyond storing and writing. Choosing a code page has no dialog and takes effect at once.
void LumbraApp::connectOptionCommands()
{
    LMBR& window = *m_window;
    window.setCommand("mnuOptFormat", [this] { LmbbSpecifyFormatOptions(); });
    window.setCommand("mnuOptView", [this] { LmbbSpecifyViewOptions(); });
    window.setCommand("mnuFilPageLayout", [this] { LmbbPageLayout(); });
    window.setCommand("mnuOptColors", [this] { LmbbSelectColors(); });
    window.setCommand("mnuOptFonts", [this] { LmbbSelectFonts(); });
    window.setCommand("mnuOptDialect", [this] { LmbbSpecifyDialect(); });
    window.setCommand("mnuOptFileExt", [this] { LmbbSpecifyFileExtensions(); });
    // The page number is copied into the handler, because the handler runs after the loop and its
    // reference to the list entry are gone.
    for (const support::CodePageInfo& page : support::KnownCodePages())
        window.setCommand(LMBR::codePageItemName(page.number),
                          [this, number = page.number] { chooseCodePage(number); });
}

// The setting is replaced before the list and the shown file are refreshed, so whatever they read
// from Settings() is already the new number. Choosing the current page again is not filtered out
// and repeats all the steps.
void LumbraApp::chooseCodePage(int codePage)
{
    support::TraceScope trace(support::Log.LogTraceApp, "ChooseCodePage");
    documents::Settings().CodePage = codePage;
    documents::writeCodePage();
    m_window->checkCodePage(codePage);
    // m_procList may be null; then only the shown file is refreshed.
    if (m_procList)
        m_procList->redecode();
    redrawShownFile();
}

// Draws again without reading the file again. A CurrentFile of 0 or less means no file is shown,
// so callers need not test for that themselves.
void LumbraApp::redrawShownFile()
{
    if (documents::FileSet().CurrentFile > 0)
        output::DisplayFile();
}

void LumbraApp::LmbbSpecifyFormatOptions()
{
    support::TraceScope trace(support::Log.LogTraceApp, "LmbbSpecifyFormatOptions");
    documents::SettingsState& settings = documents::Settings();
    // Options and layout are both held locally, so a return before the assignments below leaves
    // the stored ones as they were.
    auto options = settings.FormatOptions;
    documents::LayoutOptions layout = settings.Layout;
    LmbbLMBRFormatProcessDialog(options, settings.ColumnSettings, m_window.get(), &layout);
    if (Status != support::StatusDialogOK)
        return;
    // Takes the dialog's answer out of the shared Status before more work is done, since the same
    // variable also carries errors such as StatusInvalidData.
    Status = 0;
    settings.FormatOptions = options;
    settings.Layout = layout; // taken with the next file read
    documents::writeFormatSettings();
    redrawShownFile();
}

void LumbraApp::LmbbSpecifyViewOptions()
{
    support::TraceScope trace(support::Log.LogTraceApp, "LmbbSpecifyViewOptions");
    documents::SettingsState& settings = documents::Settings();
    auto options = settings.ViewOptions;
    LmbbLMBRViewProcessDialog(options, m_window.get());
    if (Status != support::StatusDialogOK)
        return;
    Status = 0;
    // Has to be compared before the assignment below: afterwards both sides would be equal and the
    // file would never be read again.
    const bool screenChanged = !(options[documents::Display] == settings.ViewOptions[documents::Display]);
    settings.ViewOptions = options;
    documents::writeViewSettings();
    const int16_t shown = documents::FileSet().CurrentFile;
    // What the screen shows decides which records the display reads: the file is read again.
    if (screenChanged && shown > 0) {
        // The controls are enabled anew after the read. With shown at 0 the other branch is taken
        // even if the screen options changed, and it draws nothing.
        documents::LmbbProcessFile(*this, shown);
        enableControls();
    } else {
        redrawShownFile();
    }
}

void LumbraApp::LmbbPageLayout()
{
    support::TraceScope trace(support::Log.LogTraceApp, "LmbbPageLayout");
    documents::SettingsState& settings = documents::Settings();
    output::OutputShared& out = output::Output();
    // The page is measured on the printer; a printer that is named but cannot
    // be used has no page to lay out.
    if (!settings.PrinterAvailable || out.Printer == nullptr) {
        support::ShowMessage("The Printer " + settings.PrinterName + " is not available." + support::LineBreak +
                                 "Use File / Print Setup to select a Printer.",
                             platform::MessageIcon::Exclamation);
        return;
    }
    // Only the Print entry of the column settings is edited here; the other entries stay
    // untouched.
    auto columns = settings.ColumnSettings[documents::Print];
    auto headings = settings.HeadingOptions;
    auto margins = settings.Margins;
    LmbbLMBRPageLayoutProcessDialog(headings, margins, columns, out.PrinterDefaultArea, support::zbIsMetricMeasure(),
                                    m_window.get());
    if (Status != support::StatusDialogOK)
        return;
    Status = 0;
    // The width always follows from the page, the margins and the spacing: what
    // the user can change are the others. OK without a change writes nothing.
    const documents::ColumnSettings& before = settings.ColumnSettings[documents::Print];
    // Must be worked out before the three assignments below. The name before is a reference to the
    // live record, so after them it would be compared with itself and no column change would be
    // seen.
    const bool changed = columns.Columns != before.Columns || columns.ColumnSeparator != before.ColumnSeparator ||
                         columns.ColumnSpacing != before.ColumnSpacing || !(headings == settings.HeadingOptions) ||
                         !(margins == settings.Margins);
    settings.ColumnSettings[documents::Print] = columns;
    settings.HeadingOptions = headings;
    settings.Margins = margins;
    // Done on every OK, changed or not, because the print area has to match the margins and
    // columns just stored.
    output::LmbbCalculateDisplayArea(out.PrintArea, out.PrinterDefaultArea, settings.Margins,
                                     settings.ColumnSettings[documents::Print]);
    // The dialog has already tried its margins against the same paper before it accepted OK, so
    // the codes of this calculation are dropped rather than left for the next reader of Status and
    // Reason.
    Status = 0;
    Reason = 0;
    if (changed)
        documents::writePageLayoutSettings();
}

void LumbraApp::LmbbSelectColors()
{
    support::TraceScope trace(support::Log.LogTraceApp, "LmbbSelectColors");
    documents::SettingsState& settings = documents::Settings();
    // The colour and font dialogs both work on the whole Elements record; they differ in which
    // part is written afterwards.
    auto elements = settings.Elements;
    LmbbLMBRColorProcessDialog(elements, m_window.get());
    if (Status != support::StatusDialogOK)
        return;
    Status = 0;
    settings.Elements = elements;
    documents::writeColorSettings();
    redrawShownFile();
}

void LumbraApp::LmbbSelectFonts()
{
    support::TraceScope trace(support::Log.LogTraceApp, "LmbbSelectFonts");
    documents::SettingsState& settings = documents::Settings();
    auto elements = settings.Elements;
    LmbbLMBRFontProcessDialog(elements, m_window.get());
    if (Status != support::StatusDialogOK)
        return;
    Status = 0;
    settings.Elements = elements;
    // The printer's fonts as a whole (the dialog checked each choice on its own
    // and told the user); their metrics follow, and printing is enabled, only
    // when every one of them can be used.
    output::ValidateAllPrinterFonts(false);
    // A printer font that cannot be used does not undo the choice: the result is dropped, and the
    // fonts are still saved and shown on the screen.
    Status = 0;
    // The screen metrics are renewed before the redraw below, which would otherwise lay out the
    // new fonts with the old measurements.
    output::GetScreenFontMetrics();
    documents::writeFontSettings();
    // New line heights change how many records a screenful holds.
    output::Display().DisplaySizeKnown = false;
    redrawShownFile();
}

// Stores and writes only. Neither a redraw nor a new read of the file is started from here.
void LumbraApp::LmbbSpecifyDialect()
{
    support::TraceScope trace(support::Log.LogTraceApp, "LmbbSpecifyDialect");
    documents::DialectOptions options = documents::Settings().DialectOptions;
    LmbbLMBRDialectProcessDialog(options, m_window.get());
    if (Status != support::StatusDialogOK)
        return;
    Status = 0;
    documents::Settings().DialectOptions = options;
    documents::writeDialectSettings();
}

void LumbraApp::LmbbSpecifyFileExtensions()
{
    support::TraceScope trace(support::Log.LogTraceApp, "LmbbSpecifyFileExtensions");
    documents::SettingsState& settings = documents::Settings();
    // The three extensions are edited as separate strings and taken over together after OK, so a
    // cancelled dialog leaves none of them changed.
    std::string code = settings.FileExtCode;
    std::string form = settings.FileExtForm;
    std::string project = settings.FileExtProject;
    LmbbLMBRFileExtProcessDialog(code, form, project, m_window.get());
    if (Status != support::StatusDialogOK)
        return;
    Status = 0;
    settings.FileExtCode = code;
    settings.FileExtForm = form;
    settings.FileExtProject = project;
    documents::writeFileExtSettings();
}

} // namespace lumbra::ui
