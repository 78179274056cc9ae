/*
 * Wraps Qt's modal colour and font dialogs in two replaceable function objects. Callers reach them
 * through Choosers(), which hands out one shared set by reference, so assigning to it changes what
 * later callers get. Each wrapper converts the program's values to Qt's, shows the dialog and
 * converts the answer back.
 */
#include "ui/choice_dialogs.h"

#include <QColor>
#include <QColorDialog>
#include <QFont>
#include <QFontDialog>

#include <algorithm>

namespace lumbra::ui {

namespace {

constexpr double LargestPoints = 100.0; // the font chooser offers no larger size

// Red is in the lowest byte: 0xFF8000 gives red 0, green 128, blue 255. Bits above the lower 24
// are ignored.
QColor toQColor(uint32_t rgb)
{
    return QColor(static_cast<int>(rgb & 0xFF), static_cast<int>((rgb >> 8) & 0xFF),
                  static_cast<int>((rgb >> 16) & 0xFF));
}

} // namespace

ChoiceDialogs QtChoosers()
{
    ChoiceDialogs choosers;
    choosers.chooseColor = [](uint32_t initial, const std::string& caption, QWidget* parent) {
        const QColor chosen = QColorDialog::getColor(toQColor(initial), parent, QString::fromStdString(caption));
        if (!chosen.isValid())
            return initial;
        return documents::Rgb(static_cast<uint32_t>(chosen.red()), static_cast<uint32_t>(chosen.green()),
                              static_cast<uint32_t>(chosen.blue()));
    };
    choosers.chooseFont = [](const documents::ElementAttributes& current, const std::string& caption,
                             QWidget* parent) -> std::optional<documents::ElementAttributes> {
        QFont preset(QString::fromStdString(current.FontName));
        // Qt accepts only sizes above zero; without one the preset keeps Qt's default size.
        if (current.FontSize > 0)
            preset.setPointSizeF(std::min<double>(current.FontSize, LargestPoints));
        preset.setBold(current.FontBold);
        preset.setItalic(current.FontItalic);
        preset.setStrikeOut(current.FontStrikeThru);
        preset.setUnderline(current.FontUnderline);
        bool ok = false;
        const QFont font = QFontDialog::getFont(&ok, preset, parent, QString::fromStdString(caption));
        if (!ok)
            return std::nullopt;
        documents::ElementAttributes chosen = current; // the text colour stays: Qt's chooser has none
        chosen.FontName = font.family().toStdString();
        // The limit holds on the way back too, so accepting a 120 point font unchanged returns it
        // at 100.
        chosen.FontSize = static_cast<float>(std::min(font.pointSizeF(), LargestPoints));
        chosen.FontBold = font.bold();
        chosen.FontItalic = font.italic();
        chosen.FontStrikeThru = font.strikeOut();
        chosen.FontUnderline = font.underline();
        return chosen;
    };
    return choosers;
}

ChoiceDialogs& Choosers()
{
    static ChoiceDialogs choosers = QtChoosers();
    return choosers;
}

} // namespace lumbra::ui
