// quillmesa: the command-line companion (no windows), for scripts, cron and checks.

#include "CliCommands.h"

#include <QCoreApplication>
#include <QTextStream>
#include <cstdio>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("quillmesa"));
    QTextStream out(stdout);
    QTextStream err(stderr);
    QTextStream in(stdin);
    const int rc = Cli::run(QCoreApplication::arguments().mid(1), in, out, err);
    out.flush();
    err.flush();
    return rc;
}
