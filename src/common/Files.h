#pragma once

// File names and folders. Both "/" and "\" separate folders in the names
// given; failures are raised as UserError with the Chinese message.

#include <QByteArray>
#include <QString>

// keepExtension false cuts before the last ".".
QString fileNameOnly(const QString& path, bool keepExtension);
// Lower-cased extension of the file-name part, with or without the dot; empty when none.
QString fileExtension(const QString& path, bool withDot);
// Folder part ending in "/", empty when the path has none.
QString fileDir(const QString& path);

// Messages: "目录为空!", "目录已存在,不能被覆盖!", "目录不能被建立!".
bool makeDir(const QString& path, bool recreate, bool raiseOnError, QString* message = nullptr);
// Recursive delete; a missing folder counts as success. "路径删除失败!\r\n" + path.
bool deleteDir(const QString& path, bool raiseOnError, bool showProgress = false);
// Writes the bytes unchanged (no byte-order mark), creating the folder first.
void saveTextFile(const QByteArray& text, const QString& fileName);
