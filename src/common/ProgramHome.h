#pragma once

// Where the program keeps its files: the program home, the program's name and
// its temporary folder.

#include <QString>

// The program home: the executable's folder when a "Quillmesa.ini" stands
// there (portable use), otherwise $XDG_DATA_HOME/Quillmesa/ (made by the
// first start, not by this call). Always ends in "/".
QString programHome();
// Point the program home elsewhere (tests, the command-line companion's
// --home); an empty path returns to the rule above.
void setProgramHome(const QString& dir);

// The program's name, "qvdesktop": the stem of the per-program temporary
// folder and of the window-state file, whichever executable is running.
QString programName();
// programHome() + "temp_" + program name + "/" [+ subFolder + "/"]; created when
// asked (UserError "文件夹创建失败!\r\n" + path when that fails).
QString tempDir(bool create, const QString& subFolder = QString());
