// Any bytes as a report template: parsed, checked, rendered and laid out
// over a few rows of every kind of section, with a picture folder beside it.
// Every fault must be a UserError (a message for the user), never a crash,
// and every input must finish within libFuzzer's -timeout.
#include "ReportDocument.h"
#include "ReportTemplate.h"

#include <QDate>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QStringDecoder>
#include <QTemporaryDir>

#include <cstdint>

namespace {
QString g_templateFile;

ReportData sampleData()
{
    ReportData d;
    d.fields = {QStringLiteral("rq"),   QStringLiteral("xmmc"), QStringLiteral("gzl"),
                QStringLiteral("gznr"), QStringLiteral("xm"),   QStringLiteral("bz_text"),
                QStringLiteral("lb"),   QStringLiteral("lb2"),  QStringLiteral("qzsj"),
                QStringLiteral("ts")};
    d.sections = {QStringLiteral("rq"), QStringLiteral("gzl"), QStringLiteral("xmmc"), QStringLiteral("xm")};
    for (int i = 0; i < 12; ++i)
        d.rows.append({{QStringLiteral("rq"), QDate(2024, 3, 4).addDays(i % 9).toString(Qt::ISODate)},
                       {QStringLiteral("xmmc"), QStringLiteral("项目%1").arg(i % 3)},
                       {QStringLiteral("gzl"), 0.5 * i},
                       {QStringLiteral("gznr"), QStringLiteral("内容 <b>&amp; %1").arg(i)},
                       {QStringLiteral("xm"), i % 2 ? QStringLiteral("张三") : QStringLiteral("李四")},
                       {QStringLiteral("bz_text"), QString(i * 40, QChar(0x5b57))},
                       {QStringLiteral("lb"), QStringLiteral("01")},
                       {QStringLiteral("lb2"), QStringLiteral("0101")},
                       {QStringLiteral("qzsj"), QStringLiteral("2024-03-04至2024-03-12")},
                       {QStringLiteral("ts"), 9}});
    return d;
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int appArgc = 1;
    static char* appArgv[] = {(*argv)[0], nullptr};
    static QGuiApplication app(appArgc, appArgv);
    Q_UNUSED(argc);
    // The template's folder, with a picture a template may show.
    static QTemporaryDir folder;
    QImage picture(4, 3, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    picture.save(folder.filePath(QStringLiteral("logo.png")));
    g_templateFile = folder.filePath(QStringLiteral("fuzz.rmf"));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const ReportData rows = sampleData();
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(QByteArrayView(reinterpret_cast<const char*>(data), qsizetype(size)));
    if (utf8.hasError())
        return 0; // the loader refuses text that is no UTF-8
    try {
        const Reports::ReportTemplate t = Reports::ReportTemplate::parse(text, g_templateFile);
        Reports::ReportDocument doc(t, rows, g_templateFile);
        if (doc.pageCount() > 0)
            (void)doc.pageLine(t.page.footer, doc.pageCount() - 1);
    } catch (const UserError&) {
    }
    return 0;
}
