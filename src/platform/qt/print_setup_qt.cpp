/*
 * Lets the user pick a printer, its paper and orientation, and the folder for PDF output.
 * showPrintSetup() builds the dialog, loads it with fill(), runs it and reads choice() once it is
 * accepted. Edits to paper live in m_papers, a working copy with one entry per printer, and
 * m_shown says which entry the controls stand for. Changing the printer first stores the controls
 * into the old entry and then loads the new one, so the request itself is never altered.
 */
#include "platform/qt/print_setup_qt.h"

#include "platform/help_commands.h"
#include "platform/qt/pdf_folder.h"
#include "support/global.h"
#include "support/status.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace lumbra::platform::qt {

namespace {

QLabel* namedLabel(const char* name, const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    // Plain text keeps Qt from reading markup into printer names, ports or paths that contain
    // angle brackets.
    label->setTextFormat(Qt::PlainText);
    return label;
}

QPushButton* namedButton(const char* name, const QString& caption, QWidget* parent)
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(name);
    return button;
}

} // namespace

// Builds and connects the controls but leaves them without data; fill() must run before the dialog
// is shown.
PrintSetupDialog::PrintSetupDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName("PrintSetup");
    setWindowTitle("Print Setup");

    m_cboPrinter = new QComboBox(this);
    m_cboPrinter->setObjectName("cboPrinter");
    m_cboPrinter->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    m_lblType = namedLabel("lblType", QString(), this);
    m_lblWhere = namedLabel("lblWhere", QString(), this);
    m_lblState = namedLabel("lblState", QString(), this);
    auto* printer = new QGroupBox("Printer", this);
    auto* printerRows = new QFormLayout(printer);
    auto* nameLabel = new QLabel("&Name:", printer);
    nameLabel->setBuddy(m_cboPrinter);
    printerRows->addRow(nameLabel, m_cboPrinter);
    printerRows->addRow("Type:", m_lblType);
    printerRows->addRow("Where:", m_lblWhere);
    printerRows->addRow("Status:", m_lblState);

    m_cboPaper = new QComboBox(this);
    m_cboPaper->setObjectName("cboPaper");
    m_cboPaper->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    m_optPortrait = new QRadioButton("Po&rtrait", this);
    m_optPortrait->setObjectName("optPortrait");
    m_optLandscape = new QRadioButton("&Landscape", this);
    m_optLandscape->setObjectName("optLandscape");
    auto* paper = new QGroupBox("Paper", this);
    auto* paperRows = new QFormLayout(paper);
    auto* sizeLabel = new QLabel("Si&ze:", paper);
    sizeLabel->setBuddy(m_cboPaper);
    paperRows->addRow(sizeLabel, m_cboPaper);
    auto* orientation = new QHBoxLayout;
    orientation->addWidget(m_optPortrait);
    orientation->addWidget(m_optLandscape);
    orientation->addStretch(1);
    paperRows->addRow("Orientation:", orientation);

    m_txtPdfFolder = new QLineEdit(this);
    m_txtPdfFolder->setObjectName("txtPdfFolder");
    m_txtPdfFolder->setMinimumWidth(320);
    m_cmdBrowse = namedButton("cmdBrowse", "&Browse...", this);
    // Push buttons in a QDialog take Enter when focused unless this is off. It is off for Browse,
    // Cancel and Help, so Enter there still means OK.
    m_cmdBrowse->setAutoDefault(false);
    m_lblPdfFolder = new QLabel("PDF &folder:", this);
    m_lblPdfFolder->setBuddy(m_txtPdfFolder);
    auto* folderRow = new QHBoxLayout;
    folderRow->addWidget(m_lblPdfFolder);
    folderRow->addWidget(m_txtPdfFolder, 1);
    folderRow->addWidget(m_cmdBrowse);
    auto* pdf = new QGroupBox(QString::fromUtf8(BuiltInPdfPrinterName), this);
    auto* pdfRows = new QVBoxLayout(pdf);
    pdfRows->addLayout(folderRow);
    pdfRows->addWidget(new QLabel("Each printed file becomes one PDF named after it, such as MAIN.BAS.pdf.", pdf));

    m_lblMsg = namedLabel("lblMsg", QString(), this);
    m_lblMsg->setWordWrap(true);

    auto* cmdOK = namedButton("cmdOK", "OK", this);
    cmdOK->setDefault(true);
    auto* cmdCancel = namedButton("cmdCancel", "Cancel", this);
    cmdCancel->setAutoDefault(false);
    m_cmdHelp = namedButton("cmdHelp", "Help", this);
    m_cmdHelp->setAutoDefault(false);
    auto* buttons = new QDialogButtonBox(Qt::Vertical, this);
    buttons->addButton(cmdOK, QDialogButtonBox::AcceptRole);
    buttons->addButton(cmdCancel, QDialogButtonBox::RejectRole);
    buttons->addButton(m_cmdHelp, QDialogButtonBox::HelpRole);

    auto* fields = new QVBoxLayout;
    fields->addWidget(printer);
    fields->addWidget(paper);
    fields->addWidget(pdf);
    fields->addWidget(m_lblMsg);
    fields->addStretch(1);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(fields, 1);
    layout->addWidget(buttons);

    // The order matters: the paper controls still show the previous printer, and showPrinter()
    // overwrites both them and m_shown.
    connect(m_cboPrinter, &QComboBox::currentIndexChanged, this, [this](int index) {
        keepPaper();
        showPrinter(index);
    });
    connect(m_cmdBrowse, &QPushButton::clicked, this, [this] { browse(); });
    // OK goes through confirm(), which may keep the dialog open, so it is not tied to accept()
    // directly.
    connect(cmdOK, &QPushButton::clicked, this, [this] { confirm(); });
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_cmdHelp, &QPushButton::clicked, this,
            [this] { support::zbHelpContext(m_request.helpFile, static_cast<int32_t>(HelpContext::PrintSetup)); });
}

void PrintSetupDialog::fill(const PrintSetupRequest& request)
{
    m_request = request;
    m_papers = request.papers;
    // Gives each printer one entry under the same index as in the list: missing entries get
    // defaults, surplus ones are dropped.
    m_papers.resize(request.printers.size());
    // Nothing is shown yet, so keepPaper() cannot write old control values into the new working
    // copy.
    m_shown = -1;
    // Clearing and filling the list changes its index, which would run the handler on half-filled
    // data. With signals blocked, showPrinter() is called once by hand at the end.
    const QSignalBlocker quiet(m_cboPrinter);
    m_cboPrinter->clear();
    int current = 0;
    for (const PrinterIdentity& printer : request.printers) {
        // The count before adding is the index the item will get: a match on the third printer
        // gives 2. Without a match the first printer is selected.
        if (printer.name == request.currentPrinter)
            current = m_cboPrinter->count();
        m_cboPrinter->addItem(QString::fromStdString(printer.name));
    }
    // An unset folder is shown as the documents folder; choice() turns it back into an empty
    // setting.
    m_txtPdfFolder->setText(request.pdfFolder.empty() ? documentsFolder() : QString::fromStdString(request.pdfFolder));
    m_cmdHelp->setVisible(!request.helpFile.empty());
    m_lblMsg->clear();
    m_cboPrinter->setCurrentIndex(current);
    showPrinter(current);
}

void PrintSetupDialog::showPrinter(int index)
{
    const bool known = index >= 0 && index < static_cast<int>(m_request.printers.size());
    // An unknown index yields an empty identity, which blanks the labels.
    const PrinterIdentity printer = known ? m_request.printers[static_cast<std::size_t>(index)] : PrinterIdentity{};
    m_lblType->setText(QString::fromStdString(printer.driver));
    const bool pdf = printer.name == BuiltInPdfPrinterName;
    m_lblWhere->setText(pdf ? QStringLiteral("PDF files in the folder below") : QString::fromStdString(printer.port));
    m_lblState->setText(pdf ? QStringLiteral("ready") : QString::fromStdString(printer.state));
    showPaper(known ? index : -1);
    // The folder matters only to the built-in PDF printer. For others it is disabled but keeps its
    // text, so switching back loses nothing.
    m_lblPdfFolder->setEnabled(pdf);
    m_txtPdfFolder->setEnabled(pdf);
    m_cmdBrowse->setEnabled(pdf);
}

void PrintSetupDialog::showPaper(int index)
{
    m_shown = index;
    m_cboPaper->clear();
    const bool known = index >= 0 && index < static_cast<int>(m_papers.size());
    const PrinterPaper paper = known ? m_papers[static_cast<std::size_t>(index)] : PrinterPaper{};
    const std::optional<PaperSize> chosen = ChoosePaper(paper.sizes, paper.paperSize, false);
    for (const PaperSize& size : paper.sizes) {
        // The list displays the label and carries the name as item data, which paperShown() reads
        // back.
        m_cboPaper->addItem(QString::fromStdString(size.label), QString::fromStdString(size.name));
        // If ChoosePaper() names no size, the list stays on its first item.
        if (chosen && size.name == chosen->name)
            m_cboPaper->setCurrentIndex(m_cboPaper->count() - 1);
    }
    m_cboPaper->setEnabled(!paper.sizes.empty());
    (paper.landscape ? m_optLandscape : m_optPortrait)->setChecked(true);
}

PrinterPaper PrintSetupDialog::paperShown() const
{
    // With no printer shown there is nothing to read, and a default paper is returned.
    if (m_shown < 0 || m_shown >= static_cast<int>(m_papers.size()))
        return {};
    PrinterPaper paper = m_papers[static_cast<std::size_t>(m_shown)];
    const std::string name = m_cboPaper->currentData().toString().toStdString();
    // Left at the size the setting already stands for, the setting stays as it was
    // ("" keeps following the printer's default).
    const std::optional<PaperSize> before = ChoosePaper(paper.sizes, paper.paperSize, false);
    // If "" stands for A4 and A4 is still selected, "" stays; selecting Letter stores Letter. Once
    // that has been kept by a change of printer, going back to A4 stores A4, not "". A printer
    // without sizes has an empty name here and keeps its setting.
    if (!name.empty() && (!before || before->name != name))
        paper.paperSize = name;
    paper.landscape = m_optLandscape->isChecked();
    return paper;
}

void PrintSetupDialog::keepPaper()
{
    if (m_shown >= 0 && m_shown < static_cast<int>(m_papers.size()))
        m_papers[static_cast<std::size_t>(m_shown)] = paperShown();
}

void PrintSetupDialog::browse()
{
    // Starts in the folder the entry stands for, so an empty or relative entry also opens
    // somewhere sensible. Cancelling returns an empty string and leaves the entry alone.
    const QString chosen =
        QFileDialog::getExistingDirectory(this, "PDF Folder", effectivePdfFolder(m_txtPdfFolder->text().toStdString()));
    if (!chosen.isEmpty())
        m_txtPdfFolder->setText(chosen);
}

void PrintSetupDialog::confirm()
{
    const PrintSetupChoice chosen = choice();
    const QFileInfo folder(effectivePdfFolder(chosen.pdfFolder));
    // Only the built-in PDF printer uses the folder, so other printers are not held up by it. A
    // folder that does not exist yet is accepted; only an existing path that is no folder keeps
    // the dialog open.
    if (chosen.printer == BuiltInPdfPrinterName && folder.exists() && !folder.isDir()) {
        m_lblMsg->setText(folder.filePath() + " is a file, not a folder.");
        m_txtPdfFolder->setFocus();
        return;
    }
    accept();
}

// Only reads the controls, so confirm() can call it for its check and showPrintSetup() again for
// the result.
PrintSetupChoice PrintSetupDialog::choice() const
{
    PrintSetupChoice chosen;
    chosen.printer = m_cboPrinter->currentText().toStdString();
    const QString folder = m_txtPdfFolder->text().trimmed();
    // Left at the documents folder it stays unset, and so follows that folder.
    const bool documents = folder.isEmpty() || (m_request.pdfFolder.empty() && folder == documentsFolder());
    // A setting that already named the documents folder outright keeps its path; only one that was
    // empty, or an emptied field, gives "".
    chosen.pdfFolder = documents ? std::string() : folder.toStdString();
    const PrinterPaper paper = paperShown();
    chosen.paperSize = paper.paperSize;
    chosen.landscape = paper.landscape;
    return chosen;
}

std::optional<PrintSetupChoice> QtPrintSetupService::showPrintSetup(const PrintSetupRequest& request)
{
    // Refused before a dialog is built, since there would be nothing to choose from.
    if (request.printers.empty())
        throw support::PlatformError(support::PlatformErrorNumber::NoDefaultPrinter, "No printer is installed.");
    PrintSetupDialog dialog(m_parent);
    dialog.fill(request);
    // exec() only hides the dialog when it ends, so its controls can still be read below.
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.choice();
}

} // namespace lumbra::platform::qt
