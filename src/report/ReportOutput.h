#pragma once

#include <QString>

// Where a report may be written: checked before anything is rendered, so a
// wrong path fails at once with a Chinese reason naming the file.
namespace Reports {

// Throws UserError when `file` cannot take a report: its folder is missing,
// no folder or not writable, the file is a folder or read-only, or it is
// (through any link) the template `templateFile` or another report template.
void checkOutputFile(const QString& file, const QString& templateFile = QString());

// Why `file` cannot be written, in Chinese, as well as it can be told after a failure.
QString whyNotWritable(const QString& file);

} // namespace Reports
