/*
 * Checks which values a program gets when it asks for the Windows settings "device" and "iMeasure"
 * on this platform. The device comes from the default printer and the measure from the locale,
 * with section and key matched in any case. A win.ini file named by the test replaces both
 * sources. Each test makes its TempSettingsFolder first, so that a LUMBRA_WININI from the
 * environment cannot decide the answer.
 */
#include "doubles/printer_double.h"
#include "doubles/profile_double.h"
#include "platform/printer.h"
#include "platform/qt/profile_qt.h"
#include "platform/services.h"

#include "print/cups_queues.h"
#include <QLocale>

#include <gtest/gtest.h>

#include <algorithm>

namespace platform = lumbra::platform;
using platform::qt::QtProfileService;

namespace {

// m_old is default-constructed, which copies the current default locale, and members are built
// before the constructor's body changes that default.
class LocaleScope {
public:
    explicit LocaleScope(const QLocale& locale) { QLocale::setDefault(locale); }
    ~LocaleScope() { QLocale::setDefault(m_old); }
    LocaleScope(const LocaleScope&) = delete;
    LocaleScope& operator=(const LocaleScope&) = delete;

private:
    QLocale m_old;
};

} // namespace

TEST(QtProfileService, DeviceIsTheDefaultPrinterOrTheBuiltInPdfPrinter)
{
    lumbra::testing::TempSettingsFolder temp; // also clears LUMBRA_WININI
    QtProfileService profile;
    const std::string device = profile.getProfileString("Windows", "device", "");
    EXPECT_EQ(std::count(device.begin(), device.end(), ','), 2) << device;
    if (lumbra::print::cupsDefaultQueue().empty()) {
        EXPECT_EQ(device, "Lumbra PDF,PDF,FILE:");
    }

    // The double is installed after the service was made, so the service must look up the printer
    // at each call.
    lumbra::testing::PrinterDouble printer; // the default "Laser 1,HPPCL,LPT1:"
    EXPECT_EQ(profile.getProfileString("windows", "DEVICE", ""), "Laser 1,HPPCL,LPT1:");
    EXPECT_EQ(profile.getProfileString("Windows", "load", "dflt"), "dflt") << "other keys have no value";
}

TEST(QtProfileService, MeasureFollowsTheLocale)
{
    lumbra::testing::TempSettingsFolder temp;
    QtProfileService profile;
    {
        LocaleScope metric(QLocale(QLocale::German, QLocale::Germany));
        EXPECT_EQ(profile.getProfileString("intl", "iMeasure", ""), "0");
    }
    {
        LocaleScope imperial(QLocale(QLocale::English, QLocale::UnitedStates));
        EXPECT_EQ(profile.getProfileString("Intl", "IMEASURE", ""), "1");
    }
}

TEST(QtProfileService, ANamedWinIniReplacesTheSystem)
{
    lumbra::testing::TempSettingsFolder temp;
    temp.useWinIni("[Windows]\r\ndevice=\r\n");
    QtProfileService profile;
    EXPECT_EQ(profile.getProfileString("Windows", "device", "none"), "") << "a file can say: no printer";
    // The file has no such section, so the caller's default is returned and the locale is not
    // consulted.
    EXPECT_EQ(profile.getProfileString("intl", "iMeasure", "none"), "none");
}
