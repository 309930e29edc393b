// quillmesa-report: "quillmesa report ...", kept apart from the companion
// because rendering and PDF writing link the graphics stack. Runs without a
// display: the offscreen platform unless one is named.

#include "ReportCommand.h"

#include <QGuiApplication>
#include <QTextStream>
#include <cstdio>

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("quillmesa"));
    QTextStream out(stdout);
    QTextStream err(stderr);
    const int rc = Cli::reportProgram(QCoreApplication::arguments().mid(1), out, err);
    out.flush();
    err.flush();
    return rc;
}
