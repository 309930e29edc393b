#pragma once

#include "UserError.h"

#include <QByteArray>
#include <QMarginsF>
#include <QPageLayout>
#include <QString>

namespace Reports {

// Where a template is wrong: 1-based line and column of its text (0 when the
// whole file is meant) and what is wrong, in Chinese.
class TemplateError : public UserError
{
public:
    TemplateError(const QString& file, int line, int column, const QString& what);
    int line() const { return m_line; }
    int column() const { return m_column; }
    const QString& what_() const { return m_what; }

private:
    int m_line;
    int m_column;
    QString m_what;
};

// Page set-up of a template: paper, orientation, margins in millimetres and
// the header and footer lines (mustache over the report's single values plus
// "page" and "pages").
struct PageSetup
{
    QString paper = QStringLiteral("A4");
    bool landscape = false;
    QMarginsF margins{15, 15, 15, 15}; // left, top, right, bottom
    QString header;
    QString footer;
    double fontSize = 10;

    QPageLayout pageLayout() const;
    bool operator==(const PageSetup&) const = default;
};

// A report template file: a few "key: value" lines of page set-up, a line
// "body:", then the body, an HTML mustache template.
struct ReportTemplate
{
    PageSetup page;
    QString body;
    // 1-based line of the file where the body starts, so errors in the body
    // are reported at the file's line.
    int bodyLine = 1;

    // Parses a file's text; throws TemplateError naming `file` where it is wrong.
    static ReportTemplate parse(const QString& text, const QString& file = QString());
    QString toText() const;

    // Reads the file: a file error, an empty, oversized, binary or non-UTF-8
    // file throws TemplateError (line 0); a text that is no valid template
    // throws TemplateError with its line and column. *text receives the
    // decoded text whenever the file is readable text, so a designer can open on it.
    static ReportTemplate load(const QString& file, QString* text = nullptr);
    // Writes the file completely or not at all; UserError on failure.
    static void save(const QString& file, const QString& text);

    // Creates `file` holding `defaultText` (the caller's built-in template)
    // when it does not exist; never touches an existing file. True when it
    // was created; UserError on failure.
    static bool createIfMissing(const QString& file, const QString& defaultText);

    // Same page set-up and body (where the body starts in the file does not count).
    bool operator==(const ReportTemplate& o) const { return page == o.page && body == o.body; }
};

// The largest template file read; bigger files are no template.
constexpr qint64 MaxTemplateBytes = 2 * 1024 * 1024;

} // namespace Reports
