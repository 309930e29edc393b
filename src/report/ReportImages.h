#pragma once

#include <QImage>
#include <QString>
#include <QTextDocument>

// Pictures a report template shows: <img src="NAME"> names a regular file
// in the template's folder or below it, at most MaxImageBytes big. Any other
// source (an absolute path, "..", a URL, a device, a FIFO, a folder, a
// missing or unreadable file) shows as an empty placeholder and leaves a warning.
namespace Reports {

// The picture `source` names for a template in `folder` (empty: pictures
// are not read), or a null image with the reason in *warning.
QImage loadTemplateImage(const QString& source, const QString& folder, QString* warning);

// The text document of a report: resources come only through loadTemplateImage.
class ReportTextDocument : public QTextDocument
{
public:
    explicit ReportTextDocument(const QString& templateFolder) : m_folder(templateFolder) {}
    // Pictures left out, with the reason, in the order they were asked for.
    const QStringList& warnings() const { return m_warnings; }

protected:
    QVariant loadResource(int type, const QUrl& name) override;

private:
    QString m_folder;
    QStringList m_warnings;
};

} // namespace Reports
