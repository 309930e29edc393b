/*
 * Checks that a report file may be written before anything is rendered, and throws UserError with
 * the file name and a Chinese reason. problemOf finds what visibly stands in the way.
 * checkOutputFile uses it before a write and whyNotWritable after a failed one. After a failure,
 * whyNotWritable falls back to a disk-full or file-in-use message when nothing is visible.
 */
#include "ReportOutput.h"

#include "UserError.h"

#include <QDir>
#include <QFileInfo>
#include <unistd.h>

namespace Reports {

namespace {
// The extension of report template files: never overwritten by a report.
constexpr char16_t TemplateSuffix[] = u"rmf";

[[noreturn]] void refuse(const QString& file, const QString& why)
{
    throw UserError(QStringLiteral("无法写入文件 ") + file + QStringLiteral(":") + why);
}
} // namespace

namespace {
// What stands in the way of writing `file`, empty when nothing visible does.
QString problemOf(const QString& file)
{
    const QFileInfo info(file);
    const QFileInfo folder(info.absolutePath());
    if (!folder.exists())
        return QStringLiteral("文件夹 %1 不存在").arg(folder.filePath());
    if (!folder.isDir())
        return QStringLiteral("%1 不是文件夹").arg(folder.filePath());
    if (info.isDir())
        return QStringLiteral("这是一个文件夹");
    // The read-only test applies only to a file that exists; a new file needs just the folder's
    // write permission, checked next.
    if (info.exists() && ::access(QFile::encodeName(info.absoluteFilePath()).constData(), W_OK) != 0)
        return QStringLiteral("文件是只读的");
    if (::access(QFile::encodeName(folder.absoluteFilePath()).constData(), W_OK) != 0)
        return QStringLiteral("没有在文件夹 %1 中写文件的权限").arg(folder.filePath());
    return QString();
}
} // namespace

QString whyNotWritable(const QString& file)
{
    const QString problem = problemOf(file);
    // Nothing visible in the way after a failure leaves full disk or a busy file as the likely
    // reason.
    return problem.isEmpty() ? QStringLiteral("写入失败(磁盘已满或文件被占用)") : problem;
}

void checkOutputFile(const QString& file, const QString& templateFile)
{
    if (file.isEmpty())
        refuse(file, QStringLiteral("没有文件名"));
    const QFileInfo info(file);
    // Through links: the file a report would really replace.
    const QString target = info.exists() ? info.canonicalFilePath() : info.absoluteFilePath();
    const QString tmpl = templateFile.isEmpty() ? QString() : QFileInfo(templateFile).canonicalFilePath();
    if ((!tmpl.isEmpty() && target == tmpl) ||
        QFileInfo(target).suffix().compare(QStringView(TemplateSuffix), Qt::CaseInsensitive) == 0)
        refuse(file, QStringLiteral("这是报表模板,不能用报表覆盖"));
    const QString problem = problemOf(file);
    if (!problem.isEmpty())
        refuse(file, problem);
}

} // namespace Reports
