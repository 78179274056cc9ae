// The one QApplication of a Qt test program, created on first use and kept for
// the whole run (tests run with QT_QPA_PLATFORM=offscreen).
#pragma once

#include <QApplication>

namespace lumbra::testing {

inline void ensureQtApplication()
{
    if (QCoreApplication::instance() == nullptr) {
        static int argc = 1;
        static char name[] = "lumbra_test";
        static char* argv[] = {name, nullptr};
        new QApplication(argc, argv); // lives for the whole test program
    }
}

} // namespace lumbra::testing
