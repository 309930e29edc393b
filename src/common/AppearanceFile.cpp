/*
 * Builds the path of the per-user settings file and reads the stored backup folder from it,
 * falling back to the home folder.
 */
#include "AppearanceFile.h"

#include "IniFile.h"

#include <QDir>
#include <QStandardPaths>

namespace AppearanceFile {

QString fileName()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/Quillmesa.ini");
}

QString defaultBackupPath()
{
    return QDir::homePath() + QLatin1Char('/');
}

QString readBackupPath()
{
    IniFile ini(fileName());
    // A key that is stored with an empty value returns that empty text, not the default.
    return ini.readString(QString::fromLatin1(Section), QString::fromLatin1(BackupPathKey),
                          defaultBackupPath());
}

} // namespace AppearanceFile
