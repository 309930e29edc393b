#pragma once

// General utilities shared by every window: paths, texts, folders, text files,
// weekday text, message boxes, the folder picker, picture frames and the
// process-wide date and time formats. Failures are raised as QvError carrying
// the quoted Chinese message.

#include "Dialogs.h"
#include "QvError.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QImage>
#include <QString>
#include <QTime>

class QWidget;

// ---- program home and paths ----------------------------------------------

// The program home: the executable's folder when a "Quillmesa.ini" stands
// there (portable use), otherwise $XDG_DATA_HOME/Quillmesa/ (created on first
// call). Always ends in "/".
QString ExeDir();
// Point the program home elsewhere (tests, the command-line companion's
// --home); an empty path returns to the rule above.
void SetExeDir(const QString& dir);

// The program's name, "qvdesktop": the stem of the per-program temporary
// folder and of the window-state file, whichever executable is running.
QString ProgramName();
// Full path of the running executable, trimmed.
QString ModuleFileName();
// Both "/" and "\" separate folders. keepExtension false cuts before the last ".".
QString FileNameOnly(const QString& path, bool keepExtension);
// Lower-cased extension of the file-name part, with or without the dot; empty when none.
QString FileExtension(const QString& path, bool withDot);
// Folder part ending in "/", empty when the path has none.
QString FileDir(const QString& path);
// ExeDir + "temp_" + program name + "/" [+ subFolder + "/"]; created when asked
// ("文件夹创建失败!\r\n" + path when that fails).
QString TempDir(bool create, const QString& subFolder = QString());

// ---- texts -----------------------------------------------------------------

// 1-based position of the last case-insensitive occurrence of sub in s starting
// at or before start (-1: from the end); 0 when none.
int LastPosText(const QString& sub, const QString& s, int start = -1);
enum ReplaceFlag { rfReplaceAll = 1, rfIgnoreCase = 2 };
QString ReplaceText(const QString& s, const QString& oldText, const QString& newText, int flags);
QString ReplaceAllText(const QString& s, const QString& oldText, const QString& newText);
// "星期一" .. "星期日"
QString WeekdayText(const QDate& date);

// ---- folders and files -------------------------------------------------------

// Messages: "目录为空!", "目录已存在,不能被覆盖!", "目录不能被建立!".
bool MakeDir(const QString& path, bool recreate, bool raiseOnError, QString* message = nullptr);
// Recursive delete; a missing folder counts as success. "路径删除失败!\r\n" + path.
bool DeleteDir(const QString& path, bool raiseOnError, bool showProgress = false);
// Writes the bytes unchanged (no byte-order mark), creating the folder first.
void SaveTextFile(const QByteArray& text, const QString& fileName);

// ---- user interface ----------------------------------------------------------

bool IsCtrlKeyDown();
// Through the Dialogs interface; returns Dialogs::Button.
// The caption defaults to "提示".
int ShowMessageBox(const QString& text, QWidget* owner = nullptr, const QString& caption = QString(),
                   Dialogs::Buttons buttons = Dialogs::Buttons::Ok);
// True with the chosen folder (ending in "/") in *path; false when cancelled.
bool BrowseForFolder(const QString& title, const QString& initialFolder, QWidget* owner, bool newStyle,
                     QString* path);

// ---- pictures ----------------------------------------------------------------

// Frame frameIndex of an image file drawn into a 24-bit picture; returns its
// horizontal resolution in dpi (the vertical one when the horizontal is not
// positive). "文件中图片序号不能小于0\r\n" / "文件中图片序号不能大于或等于" + count.
int LoadImageFrame(const QString& fileName, QImage& bitmap, int frameIndex);
// Stores dpi in the picture's resolution as round-half-even(dpi * 39.370079)
// pixels per metre in both directions, the value a BMP written from it carries
// (96 -> 3780). A dpi that gives no positive value leaves the resolution alone.
void SetBitmapDpi(QImage& bitmap, int dpi);

// ---- process-wide date and time formats -------------------------------------

// Fixes the formats once at start-up: dates "yyyy-MM-dd", times "hh:mm:ss".
void InitProcessFormats();
QString DateText(const QDate& d);          // "yyyy-MM-dd"
QString TimeText(const QTime& t);          // "hh:mm:ss"
QString DateTimeText(const QDateTime& dt); // "yyyy-MM-dd hh:mm:ss"
QDate ParseDateText(const QString& text);  // invalid QDate unless exactly yyyy-MM-dd
