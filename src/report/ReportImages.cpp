#include "ReportImages.h"

#include "ReportLimits.h"

#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QUrl>
#include <sys/stat.h>

namespace Reports {

namespace {
// A small grey box where a picture is left out, so the layout keeps its place.
QImage placeholder()
{
    QImage image(16, 16, QImage::Format_RGB32);
    image.fill(QColor(0xdd, 0xdd, 0xdd));
    return image;
}
} // namespace

QImage loadTemplateImage(const QString& source, const QString& folder, QString* warning)
{
    const auto refuse = [&](const QString& why) {
        if (warning)
            *warning = QStringLiteral("图片“%1”未显示:%2").arg(source.left(200), why);
        return QImage();
    };
    if (folder.isEmpty())
        return refuse(QStringLiteral("模板没有所在的文件夹"));
    // Only a relative file name: no scheme, no absolute path, no step out of the folder.
    const QUrl url(source);
    if (source.isEmpty() || !url.scheme().isEmpty() || source.startsWith(QLatin1Char('/')) ||
        source.startsWith(QLatin1Char('\\')) || source.contains(QLatin1Char(':')))
        return refuse(QStringLiteral("只能是模板所在文件夹里的图片文件(相对路径)"));
    const QString clean = QDir::cleanPath(source);
    if (clean == QLatin1String("..") || clean.startsWith(QLatin1String("../")) ||
        clean.contains(QLatin1String("/../")))
        return refuse(QStringLiteral("不能引用模板所在文件夹以外的文件"));
    const QString base = QFileInfo(folder).canonicalFilePath();
    const QString path = QDir(folder).filePath(clean);
    const QString real = QFileInfo(path).canonicalFilePath();
    if (base.isEmpty() || real.isEmpty())
        return refuse(QStringLiteral("文件不存在"));
    if (!real.startsWith(base + QLatin1Char('/')))
        return refuse(QStringLiteral("不能引用模板所在文件夹以外的文件"));
    // The type before opening: a FIFO or a device would block or never end.
    struct stat st
    {};
    if (::stat(QFile::encodeName(real).constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return refuse(QStringLiteral("不是普通文件"));
    if (st.st_size > MaxImageBytes)
        return refuse(
            QStringLiteral("文件太大(%1 字节),图片最多 %2 字节").arg(qint64(st.st_size)).arg(MaxImageBytes));
    QImageReader reader(real);
    const QSize size = reader.size();
    if (size.isValid() && qint64(size.width()) * size.height() > MaxImagePixels)
        return refuse(QStringLiteral("图片太大(%1×%2 像素)").arg(size.width()).arg(size.height()));
    reader.setAllocationLimit(int(MaxImagePixels * 4 / (1024 * 1024)) + 1);
    QImage image = reader.read();
    if (image.isNull())
        return refuse(QStringLiteral("不是可读的图片"));
    if (warning)
        warning->clear();
    return image;
}

QVariant ReportTextDocument::loadResource(int type, const QUrl& name)
{
    const auto warn = [&](const QString& warning) {
        if (!m_warnings.contains(warning))
            m_warnings << warning;
    };
    if (type != QTextDocument::ImageResource) {
        warn(QStringLiteral("资源“%1”未读取:报表模板只能引用图片").arg(name.toString().left(200)));
        return QVariant();
    }
    QString warning;
    // The source as written: a relative URL keeps its path, anything else its whole text.
    const QString source = name.isRelative() && !name.hasQuery() ? name.path() : name.toString();
    const QImage image = loadTemplateImage(source, m_folder, &warning);
    // Kept, so that the file is read once however often the layout asks.
    const QImage shown = image.isNull() ? placeholder() : image;
    if (image.isNull())
        warn(warning);
    addResource(type, name, shown);
    return shown;
}

} // namespace Reports
