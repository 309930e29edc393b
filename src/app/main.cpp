// qvdesktop: the clock window and everything reached from its menu.

#include "DateTexts.h"
#include "DesktopSession.h"
#include "ProgramEntry.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    initProcessFormats();
    DesktopSession::preferX11();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("qvdesktop"));
    QApplication::setOrganizationName(QStringLiteral("qvsoft"));
    // The desktop entry names the program to the session (window class, icon).
    QApplication::setDesktopFileName(QStringLiteral("qvdesktop"));
    QApplication::setWindowIcon(DesktopSession::programIcon());
    QApplication::setQuitOnLastWindowClosed(false);
    DesktopSession::loadQtChineseTranslations();
    return ProgramEntry::run();
}
