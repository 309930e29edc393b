/*
 * Qt Test suite that drives report printing and design without a user, from a missing or faulty
 * template file through to the designer, the preview and export. ScriptedDialogs records every
 * message box and supplies queued answers and file names. ModalRunner::Scoped replaces each modal
 * run with a callback that records the dialog's object name, lets the test inspect or act on it,
 * and then rejects it. A swapped Ctrl-key query picks the designer (held) or the preview (not
 * held). GapMeter checks that slow layouts leave the event loop free to run timers.
 */
#include "ModalRunner.h"
#include "ReportDesigner.h"
#include "ReportDocument.h"
#include "ReportPreview.h"
#include "Reports.h"
#include "ScriptedDialogs.h"

#include <QAction>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProcess>
#include <QProgressDialog>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

using namespace Reports;

namespace {
// The template a missing file is created from, as a report button hands it over.
constexpr char DayTable[] = "paper: A4\n"
                            "margins: 15 15 15 15\n"
                            "header: 工作日志\n"
                            "footer: 第{{page}}页 共{{pages}}页\n"
                            "body:\n"
                            "<p>共{{count}}天</p>\n"
                            "<table border=\"1\" width=\"100%\">\n"
                            "{{#rows}}\n"
                            "<tr><td>{{rq}}</td><td>{{weekday}}</td><td>{{bz_text}}</td></tr>\n"
                            "{{/rows}}\n"
                            "</table>\n";

// QString::fromUtf8 is needed because the template holds Chinese text; decoding the bytes any
// other way would garble the header and footer that the export test looks for.
QString dayTableText()
{
    return QString::fromUtf8(DayTable);
}

// The date text only stays well formed up to nine rows: i = 0 gives "2024-05-01", but i = 9 would
// give "2024-05-010". Passing open = false stands for a closed dataset, and the questions test
// does this with zero rows.
ReportData someDays(int count, bool open = true)
{
    ReportData d;
    d.open = open;
    d.fields = {QStringLiteral("rq"), QStringLiteral("bz_text")};
    d.captions = {{QStringLiteral("rq"), QStringLiteral("日期")},
                  {QStringLiteral("bz_text"), QStringLiteral("内容")}};
    d.sections.day = QStringLiteral("rq");
    for (int i = 0; i < count; ++i)
        d.rows.append({{QStringLiteral("rq"), QStringLiteral("2024-05-0%1").arg(i + 1)},
                       {QStringLiteral("bz_text"), QStringLiteral("开会%1").arg(i + 1)}});
    return d;
}

// A file that cannot be opened reads as an empty array, so a missing file compares equal to an
// empty one.
QByteArray contents(const QString& file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Rows whose long texts, in a narrow column, take the layout a long while.
ReportData slowDays()
{
    // Starting from zero rows keeps the fields, captions and day section of someDays. Each of the
    // 100 added rows is one character repeated 3000 times.
    ReportData d = someDays(0);
    for (int i = 0; i < 100; ++i)
        d.rows.append({{QStringLiteral("rq"), QStringLiteral("2024-05-01")},
                       {QStringLiteral("bz_text"), QString(3000, QChar(0x5b57))}});
    return d;
}

// Used both as a template file (the designer test) and parsed directly (the cancel test). The
// designer test compares the file's bytes with this literal after closing without saving, so the
// two must stay byte-identical.
constexpr char SlowTable[] = "paper: A4\n"
                             "body:\n"
                             "<table border=\"1\" width=\"100%\">\n"
                             "{{#rows}}<tr><td width=\"3%\">{{bz_text}}</td><td>{{rq}}</td></tr>{{/rows}}\n"
                             "</table>\n";

// Counts how long the event loop goes without running a timer due every 20 ms.
class GapMeter : public QObject
{
public:
    // The clock starts before the timer and m_last starts at 0, so the first gap is measured from
    // construction. A loop blocked for 600 ms shows as a gap of about 600, not as missed ticks.
    // Timeouts only arrive while an event loop runs, such as during QTRY waits or a nested modal
    // loop.
    GapMeter()
    {
        m_clock.start();
        m_timer.setInterval(20);
        connect(&m_timer, &QTimer::timeout, this, [this] {
            const qint64 now = m_clock.elapsed();
            m_longest = std::max(m_longest, now - m_last);
            m_last = now;
            ++m_ticks;
        });
        m_timer.start();
    }
    qint64 longest() const { return m_longest; }
    int ticks() const { return m_ticks; }

private:
    QElapsedTimer m_clock;
    QTimer m_timer;
    // Clock time in milliseconds of the previous tick; each tick's gap is measured from here.
    qint64 m_last = 0;
    qint64 m_longest = 0;
    int m_ticks = 0;
};

// Runs the protocol with Ctrl held or not; records the windows it opens and
// lets `inside` work on each before it is closed.
struct Run
{
    // Object names of the dialogs runReport ran modally, in the order they were opened.
    QStringList windows;
    // The return value of runReport; the tests read it as whether a window was shown.
    bool shown = false;

    // The Ctrl query is set before runReport and cleared afterwards, so later code does not
    // inherit the fixed answer. The runner lives only for this constructor. Every dialog is closed
    // as Rejected after `inside` has run, so any change `inside` wants kept must be saved inside
    // the callback.
    Run(const QString& file, const ReportData& data, bool ctrl, bool printEmpty = false, bool ask = true,
        const std::function<void(QDialog&)>& inside = {})
    {
        setCtrlKeyQuery([ctrl] { return ctrl; });
        ModalRunner::Scoped runner([&](QDialog& d) {
            windows << d.objectName();
            if (inside)
                inside(d);
            return int(QDialog::Rejected);
        });
        shown = runReport(nullptr, file, dayTableText(), data, printEmpty, ask);
        setCtrlKeyQuery({});
    }
};
} // namespace

// m_dir belongs to the test object, which serves every test, so all tests share one temporary
// directory; each test uses its own file names to stay apart.
class TestReportWindows : public QObject
{
    Q_OBJECT

private slots:
    void missingTemplateIsCreatedThenPreviewedThenDesigned();
    void questionsBeforeDesignAndPreview_data();
    void questionsBeforeDesignAndPreview();
    void faultyTemplateIsReportedAndOpensInTheDesignerUnchanged();
    void unreadableTemplateOpensNothing();
    void designerInsertsRepeatedRowsAndSaves();
    void previewExportsThroughTheSaveDialog();
    void designerStaysLiveWhileItsPreviewRenders();
    void repeatedTableInsideASectionGoesAfterIt();
    void preparingThePrintPreviewCanBeCancelled();

private:
    QString file(const QString& name) const { return m_dir.filePath(name); }
    QTemporaryDir m_dir;
};

// The first run, without Ctrl, must create the file from dayTableText and show only the preview.
// The second run, with Ctrl, opens only the designer on that file. Closing it untouched leaves the
// bytes unchanged and raises no message.
void TestReportWindows::missingTemplateIsCreatedThenPreviewedThenDesigned()
{
    const QString path = file(QStringLiteral("报表.rmf"));
    ScriptedDialogs dialogs;
    Run preview(path, someDays(2), false);
    QVERIFY(preview.shown);
    QCOMPARE(preview.windows, QStringList{QString::fromLatin1(ReportPreview::ObjectName)});
    const QByteArray created = contents(path);
    QVERIFY(created.contains("{{#rows}}"));

    QString body;
    Run design(path, someDays(2), true, false, true, [&](QDialog& d) {
        body = d.findChild<QPlainTextEdit*>(QString::fromLatin1(ReportDesigner::BodyName))->toPlainText();
    });
    QCOMPARE(design.windows, QStringList{QString::fromLatin1(ReportDesigner::ObjectName)});
    QVERIFY(body.contains(QStringLiteral("{{bz_text}}")));
    QCOMPARE(contents(path), created);
    QVERIFY(dialogs.messages().empty());
}

// Each row gives: Ctrl held; dataset open; row count; printEmpty; ask; the scripted answer (0
// scripts none); the expected question (empty means none); and the window expected to open (empty
// means none). Designing a closed dataset asks only when ask is true. Printing an open but empty
// dataset asks unless printEmpty allows it. Designing an open empty dataset asks nothing.
void TestReportWindows::questionsBeforeDesignAndPreview_data()
{
    QTest::addColumn<bool>("ctrl");
    QTest::addColumn<bool>("open");
    QTest::addColumn<int>("rows");
    QTest::addColumn<bool>("printEmpty");
    QTest::addColumn<bool>("ask");
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("question");
    QTest::addColumn<QString>("window");
    const QString closed = QStringLiteral("数据集未打开,确实设计报表?");
    const QString empty = QStringLiteral("数据集为空,确实打印?");
    const QString designer = QString::fromLatin1(ReportDesigner::ObjectName);
    const QString preview = QString::fromLatin1(ReportPreview::ObjectName);
    QTest::newRow("design closed, cancel")
        << true << false << 0 << false << true << int(Dialogs::Cancel) << closed << "";
    QTest::newRow("design closed, ok")
        << true << false << 0 << false << true << int(Dialogs::Ok) << closed << designer;
    QTest::newRow("design closed, no asking") << true << false << 0 << false << false << 0 << "" << designer;
    QTest::newRow("design open and empty") << true << true << 0 << false << true << 0 << "" << designer;
    QTest::newRow("print empty, cancel")
        << false << true << 0 << false << true << int(Dialogs::Cancel) << empty << "";
    QTest::newRow("print empty, ok") << false << true << 0 << false << true << int(Dialogs::Ok) << empty
                                     << preview;
    QTest::newRow("print empty allowed") << false << true << 0 << true << true << 0 << "" << preview;
    QTest::newRow("print closed, no asking") << false << false << 0 << false << false << 0 << "" << preview;
    QTest::newRow("print rows") << false << true << 1 << false << true << 0 << "" << preview;
}

void TestReportWindows::questionsBeforeDesignAndPreview()
{
    QFETCH(bool, ctrl);
    QFETCH(bool, open);
    QFETCH(int, rows);
    QFETCH(bool, printEmpty);
    QFETCH(bool, ask);
    QFETCH(int, answer);
    QFETCH(QString, question);
    QFETCH(QString, window);
    ScriptedDialogs dialogs;
    // Only rows that expect a question script an answer.
    if (answer)
        dialogs.setNextAnswer(answer);
    Run run(file(QStringLiteral("q.rmf")), someDays(rows, open), ctrl, printEmpty, ask);
    // The whole list is compared, so at most the one expected question may appear.
    QCOMPARE(dialogs.messageTexts(), question.isEmpty() ? QStringList() : QStringList{question});
    if (!question.isEmpty())
        QCOMPARE(dialogs.messages().front().caption, QStringLiteral("提示"));
    QCOMPARE(run.windows, window.isEmpty() ? QStringList() : QStringList{window});
    // shown must be true exactly when a window is expected, so a Cancel answer has to make
    // runReport return false.
    QCOMPARE(run.shown, !window.isEmpty());
}

// The template opens a {{#rows}} block and never closes it. Printing must refuse with a single
// warning. The designer must open with the fault shown and leave the file alone. After the block
// is closed in the designer, the file prints.
void TestReportWindows::faultyTemplateIsReportedAndOpensInTheDesignerUnchanged()
{
    const QString path = file(QStringLiteral("bad.rmf"));
    const QByteArray bad = "paper: A4\nbody:\n<p>{{#rows}}{{rq}}</p>\n";
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bad);
    f.close();
    ScriptedDialogs dialogs;
    Run print(path, someDays(2), false);
    QVERIFY(!print.shown);
    QVERIFY(print.windows.isEmpty());
    QCOMPARE(dialogs.messages().size(), size_t(1));
    // The block tag sits on the file's third line ("paper", "body", then the tag line), and it
    // starts at column 4, after the three characters of "<p>".
    QVERIFY2(dialogs.messageTexts().first().contains(QStringLiteral("第3行第4列")),
             qPrintable(dialogs.messageTexts().first()));
    QCOMPARE(dialogs.messages().front().caption, QStringLiteral("警告"));

    QString fault;
    Run design(path, someDays(2), true, false, true, [&](QDialog& d) {
        fault = d.findChild<QLabel*>(QString::fromLatin1(ReportDesigner::FaultName))->text();
    });
    QCOMPARE(design.windows, QStringList{QString::fromLatin1(ReportDesigner::ObjectName)});
    QVERIFY2(fault.contains(QStringLiteral("没有结束")), qPrintable(fault));
    QCOMPARE(contents(path), bad);

    // Mended in the designer and saved, it prints.
    dialogs.clearMessages();
    // Saving happens inside the callback because the runner rejects the dialog right after it.
    Run mend(path, someDays(2), true, false, true, [&](QDialog& d) {
        auto& designer = static_cast<ReportDesigner&>(d);
        auto* body = d.findChild<QPlainTextEdit*>(QString::fromLatin1(ReportDesigner::BodyName));
        body->setPlainText(
            body->toPlainText().replace(QStringLiteral("</p>"), QStringLiteral("{{/rows}}</p>")));
        QVERIFY(designer.save());
    });
    // No message at all: the save raised none, and closing the saved designer asked nothing.
    QVERIFY(dialogs.messages().empty());
    QVERIFY(contents(path).contains("{{#rows}}{{rq}}{{/rows}}</p>"));
    QVERIFY(Run(path, someDays(2), false).shown);
}

// A file that is not text stops printing with a message. The designer opens such a file, or an
// empty one, on the built-in template and leaves the file untouched until it is saved. A template
// whose folder does not exist cannot be created.
void TestReportWindows::unreadableTemplateOpensNothing()
{
    const QString path = file(QStringLiteral("bin.rmf"));
    // The explicit length of 11 is needed because the literal holds zero bytes; without it,
    // construction would stop at the first one.
    const QByteArray binary("\x89PNG\r\n\x1a\n\0\0\0", 11);
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(binary);
    f.close();
    {
        ScriptedDialogs dialogs;
        Run run(path, someDays(1), false);
        QVERIFY(!run.shown);
        QVERIFY(run.windows.isEmpty());
        QVERIFY(dialogs.messageTexts().value(0).contains(QStringLiteral("二进制")));
    }
    // The designer opens on the built-in template with the fault shown; saving repairs the file.
    for (const QByteArray& unreadable : {binary, QByteArray()}) {
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(unreadable);
        f.close();
        ScriptedDialogs dialogs;
        // Answers No to any save question, so the file keeps the unreadable bytes checked below.
        dialogs.setNextAnswer(Dialogs::No);
        QString body, fault;
        Run design(path, someDays(1), true, false, true, [&](QDialog& d) {
            body = d.findChild<QPlainTextEdit*>(QString::fromLatin1(ReportDesigner::BodyName))->toPlainText();
            fault = d.findChild<QLabel*>(QString::fromLatin1(ReportDesigner::FaultName))->text();
        });
        QVERIFY(design.shown);
        QCOMPARE(body, ReportTemplate::parse(dayTableText()).body);
        QVERIFY2(fault.contains(unreadable.isEmpty() ? QStringLiteral("空的") : QStringLiteral("二进制")) &&
                     fault.contains(QStringLiteral("默认模板")),
                 qPrintable(fault));
        QCOMPARE(contents(path), unreadable);
    }
    const ReportData one = someDays(1);
    // Built directly rather than through runReport, so save() can be called and its result
    // checked. Saving writes the built-in template, and the file loads equal to it.
    ReportDesigner mend(path, one, nullptr, dayTableText());
    QVERIFY(mend.save());
    QCOMPARE(ReportTemplate::load(path), ReportTemplate::parse(dayTableText()));
    // A template that cannot be created is a file error; nothing is shown.
    ScriptedDialogs dialogs;
    // The subfolder was never made, so creating the template there fails before any window opens.
    Run run(file(QStringLiteral("missing/报表.rmf")), someDays(1), false);
    QVERIFY(!run.shown);
    QVERIFY(dialogs.messageTexts().value(0).contains(QStringLiteral("无法写入文件")));
}

// On an emptied body, insertRepeatedRows builds a table from the captions and fields, and
// insertField appends {{count}} after it. Rejecting and answering No must leave the file
// unchanged, yet the still-open designer can save afterwards. The only message in the whole block
// is the close question.
void TestReportWindows::designerInsertsRepeatedRowsAndSaves()
{
    const QString path = file(QStringLiteral("design.rmf"));
    QVERIFY(ReportTemplate::createIfMissing(path, dayTableText()));
    const ReportData data = someDays(3);
    ScriptedDialogs dialogs;
    {
        ReportDesigner designer(path, data);
        QVERIFY(designer.opened());
        auto* body = designer.findChild<QPlainTextEdit*>(QString::fromLatin1(ReportDesigner::BodyName));
        body->clear();
        designer.insertRepeatedRows();
        designer.insertField(QStringLiteral("count"));
        designer.refreshPreview();
        QCOMPARE(designer.fault(), QString());
        QVERIFY(designer.isModified());
        // Closing asks about the change; "No" leaves the file as it was.
        dialogs.setNextAnswer(Dialogs::No);
        designer.reject();
        QCOMPARE(ReportTemplate::load(path), ReportTemplate::parse(dayTableText()));
        // The designer outlives reject(), so this save writes the edited body; the file is checked
        // after the block.
        QVERIFY(designer.save());
    }
    QCOMPARE(dialogs.messageTexts(), QStringList{QStringLiteral("模板已修改,是否保存?")});
    const ReportTemplate saved = ReportTemplate::load(path);
    QVERIFY(saved.body.contains(QStringLiteral("<th>日期</th><th>内容</th>")));
    QVERIFY(saved.body.contains(
        QStringLiteral("{{#rows}}\n<tr><td>{{rq}}</td><td>{{bz_text}}</td></tr>\n{{/rows}}")));
    QVERIFY(saved.body.contains(QStringLiteral("</table>\n{{count}}")));

    // A read-only file is not written; the reason is shown.
    QFile::setPermissions(path, QFileDevice::ReadOwner);
    ReportDesigner again(path, data);
    again.findChild<QPlainTextEdit*>(QString::fromLatin1(ReportDesigner::BodyName))
        ->setPlainText(QStringLiteral("x"));
    dialogs.clearMessages();
    QVERIFY(!again.save());
    QVERIFY(dialogs.messageTexts().value(0).contains(QStringLiteral("只读")));
    QCOMPARE(ReportTemplate::load(path), saved);
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

// Three queued file names are used by three export triggers in order: PDF, xlsx and an unknown
// .doc. Only the .doc gives a message, and it names the file. Printing goes through the same paint
// path as the preview, with the template's 15 mm margins.
void TestReportWindows::previewExportsThroughTheSaveDialog()
{
    const QString path = file(QStringLiteral("export.rmf"));
    const QString pdf = file(QStringLiteral("导出.pdf"));
    const QString xlsx = file(QStringLiteral("导出.xlsx"));
    const QString printed = file(QStringLiteral("printed.pdf"));
    ScriptedDialogs dialogs;
    dialogs.setNextFileName(pdf);
    dialogs.setNextFileName(xlsx);
    dialogs.setNextFileName(file(QStringLiteral("导出.doc")));
    Run run(path, someDays(3), false, false, true, [&](QDialog& d) {
        QAction* action = d.findChild<QAction*>(QString::fromLatin1(ReportPreview::ExportActionName));
        QVERIFY(action);
        action->trigger();
        action->trigger();
        action->trigger();
        // What the preview paints is what the printer prints, header and footer included.
        auto& preview = static_cast<ReportPreview&>(d);
        QCOMPARE(preview.printer().pageLayout().margins(QPageLayout::Millimeter), QMarginsF(15, 15, 15, 15));
        preview.printer().setOutputFileName(printed);
        // Emitting paintRequested with the printer, now aimed at a file, renders exactly what the
        // preview would paint.
        emit preview.paintRequested(&preview.printer());
    });
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    // The text check runs only where pdftotext is installed. Three rows fit on one page, so the
    // footer reads page 1 of 1, and "开会3" is the third row's text from someDays.
    if (!pdftotext.isEmpty()) {
        QProcess p;
        p.start(pdftotext, {QStringLiteral("-layout"), printed, QStringLiteral("-")});
        QVERIFY(p.waitForFinished(60000));
        const QString text = QString::fromUtf8(p.readAllStandardOutput());
        for (const QString& s :
             {QStringLiteral("开会3"), QStringLiteral("工作日志"), QStringLiteral("第1页 共1页")})
            QVERIFY2(text.contains(s), qPrintable(text));
    }
    // "%PDF" opens every PDF, and "PK" opens a ZIP archive, which an xlsx file is.
    QVERIFY(contents(pdf).startsWith("%PDF"));
    QVERIFY(contents(xlsx).startsWith("PK"));
    QCOMPARE(dialogs.messages().size(), size_t(1)); // the unknown format
    QVERIFY(dialogs.messageTexts().first().contains(QStringLiteral("导出.doc")));
}

// The first render is awaited for up to 300 s, and it must produce pages, or else the fault text
// is printed. The meter starts only after the edit has started a new render, so it measures just
// that render.
void TestReportWindows::designerStaysLiveWhileItsPreviewRenders()
{
    const QString path = file(QStringLiteral("slow.rmf"));
    QVERIFY(ReportTemplate::createIfMissing(path, QString::fromUtf8(SlowTable)));
    const ReportData data = slowDays();
    ScriptedDialogs dialogs;
    ReportDesigner designer(path, data);
    designer.show();
    QVERIFY(QTest::qWaitForWindowExposed(&designer));
    QTRY_VERIFY_WITH_TIMEOUT(!designer.previewPending(), 300000);
    QVERIFY2(designer.previewPages() > 0, qPrintable(designer.fault()));

    // An edit starts a render; the event loop keeps running timers all through it.
    auto* body = designer.findChild<QPlainTextEdit*>(QString::fromLatin1(ReportDesigner::BodyName));
    body->moveCursor(QTextCursor::End);
    QTest::keyClicks(body, QStringLiteral("<p>end</p>"));
    designer.refreshPreview();
    QVERIFY(designer.previewPending());
    GapMeter meter;
    QTRY_VERIFY_WITH_TIMEOUT(!designer.previewPending(), 300000);
    // A longest gap under 500 ms means rendering never blocked the loop for long. At least 5
    // ticks, about 100 ms of 20 ms ticks, shows the render really took time.
    QVERIFY2(meter.longest() < 500, qPrintable(QString::number(meter.longest())));
    QVERIFY2(meter.ticks() >= 5, qPrintable(QString::number(meter.ticks()))); // the render took a while
    QVERIFY(designer.fault().isEmpty());

    // Esc during a render closes the window (asking about the edit); the edit is kept until answered.
    designer.refreshPreview();
    QVERIFY(designer.previewPending());
    // Cancel on the save question keeps the window open and the edit in place. The next Esc,
    // answered No, closes the window without writing, so the file still holds the SlowTable bytes.
    dialogs.setNextAnswer(Dialogs::Cancel);
    QTest::keyClick(&designer, Qt::Key_Escape);
    QCOMPARE(dialogs.messageTexts(), QStringList{QStringLiteral("模板已修改,是否保存?")});
    QVERIFY(designer.isVisible());
    QVERIFY(body->toPlainText().endsWith(QStringLiteral("<p>end</p>")));
    dialogs.setNextAnswer(Dialogs::No);
    QTest::keyClick(&designer, Qt::Key_Escape);
    QVERIFY(!designer.isVisible());
    QCOMPARE(contents(path), QByteArray(SlowTable));
}

// The cursor goes just after "[", inside the repeated block. Clicking the rows button must put the
// new table after {{/rows}} on a new line rather than inside the block. The result must still
// render without a fault.
void TestReportWindows::repeatedTableInsideASectionGoesAfterIt()
{
    const QString path = file(QStringLiteral("inside.rmf"));
    QVERIFY(ReportTemplate::createIfMissing(path, dayTableText()));
    ScriptedDialogs dialogs;
    const ReportData two = someDays(2);
    ReportDesigner designer(path, two);
    designer.show();
    auto* body = designer.findChild<QPlainTextEdit*>(QString::fromLatin1(ReportDesigner::BodyName));
    body->setPlainText(QStringLiteral("<p>{{#rows}}[{{rq}}]{{/rows}}</p>"));
    QTextCursor cursor = body->textCursor();
    cursor.setPosition(int(body->toPlainText().indexOf(QStringLiteral("[{{rq}}]")) + 1));
    body->setTextCursor(cursor);
    QTest::mouseClick(designer.findChild<QPushButton*>(QString::fromLatin1(ReportDesigner::RowsName)),
                      Qt::LeftButton);
    designer.refreshPreview();
    QCOMPARE(designer.fault(), QString());
    QVERIFY(body->toPlainText().startsWith(QStringLiteral("<p>{{#rows}}[{{rq}}]{{/rows}}\n<table")));
    dialogs.setNextAnswer(Dialogs::No);
    designer.reject();
}

// prepareReport returns only when it has finished or been cancelled, so the timer here runs inside
// its loop. The timer presses Esc once on the visible progress window, and a cancelled preparation
// must return null while the meter's gaps stay short.
void TestReportWindows::preparingThePrintPreviewCanBeCancelled()
{
    const ReportTemplate slow = ReportTemplate::parse(QString::fromUtf8(SlowTable));
    const ReportData data = slowDays();
    QWidget owner;
    owner.show();
    GapMeter meter;
    // Esc on the progress window, once it shows.
    bool pressed = false;
    QTimer esc;
    esc.setInterval(50);
    // The check of pressed makes sure only one Esc is sent, however long the window stays visible.
    QObject::connect(&esc, &QTimer::timeout, [&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == QLatin1String(PreparingName) && w->isVisible() && !pressed) {
                pressed = true;
                QTest::keyClick(w, Qt::Key_Escape);
            }
    });
    esc.start();
    QElapsedTimer clock;
    clock.start();
    const std::shared_ptr<ReportDocument> doc = prepareReport(&owner, slow, data, QString());
    QVERIFY(pressed);
    QVERIFY(!doc);
    QVERIFY2(meter.longest() < 500, qPrintable(QString::number(meter.longest())));
    // Not cancelled, it makes the report.
    esc.stop();
    const std::shared_ptr<ReportDocument> done = prepareReport(&owner, slow, someDays(2), QString());
    QVERIFY(done && done->pageCount() >= 1);
}

QTEST_MAIN(TestReportWindows)
#include "test_report_windows.moc"
