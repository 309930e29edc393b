// qvdesktop: the clock window and everything reached from its menu.

#include "ProgramEntry.h"
#include "DateTexts.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    initProcessFormats();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("qvdesktop"));
    QApplication::setOrganizationName(QStringLiteral("qvsoft"));
    QApplication::setQuitOnLastWindowClosed(false);
    return ProgramEntry::run();
}
