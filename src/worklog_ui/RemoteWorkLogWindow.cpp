/*
 * A read-only viewer for team work logs. It has a tree tab and a search tab on the left, a
 * read-only memo on the right and a status label below. Every query goes through run(), which
 * queues the statement on the RemoteWorker, counts it in m_pending, and hands the answer back
 * through RemoteWorker::deliver to a callback guarded by a QPointer. The tree loads lazily: a
 * node's children are fetched on its first selection, and start() walks from the last year down to
 * its last day. A shared atomic flag ties together the statements of one user action, so one
 * failed connect makes the rest of them skip. m_frozen keeps the memo from showing result rows
 * while a search is pending.
 */
#include "RemoteWorkLogWindow.h"
#include "WindowState.h"

#include "DataGrid.h"
#include "ProgramHome.h"
#include "RecordSet.h"
#include "RemoteErrors.h"
#include "RemoteSession.h"
#include "RemoteWorker.h"
#include "Reports.h"
#include "TimeSource.h"
#include "UserError.h"
#include "WorkLogReport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QSplitter>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
// KeyRole holds a node's key (year, "year-month", date or person). LoadedRole marks a node whose
// children were already requested.
constexpr int KeyRole = Qt::UserRole, LoadedRole = Qt::UserRole + 1;

// Counts ancestors: a year is 0, a month 1, a day 2 and a person 3.
int levelOf(const QTreeWidgetItem* item)
{
    int level = 0;
    for (const QTreeWidgetItem* p = item->parent(); p; p = p->parent())
        ++level;
    return level;
}

QString key(const QTreeWidgetItem* item)
{
    return item->data(0, KeyRole).toString();
}
} // namespace

RemoteWorkLogWindow::RemoteWorkLogWindow(RemoteWorker& worker, QWidget* parent)
    : QDialog(parent), m_worker(worker), m_connectFailed(std::make_shared<std::atomic<bool>>(false))
{
    setObjectName(QStringLiteral("Tf_gzrz_look"));
    setWindowTitle(QStringLiteral("工作日志查看"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
                   Qt::WindowCloseButtonHint);
    resize(865, 546);

    auto* splitter = new QSplitter(Qt::Horizontal, this);
    auto* side = new QWidget(splitter);
    side->setObjectName(QStringLiteral("RzSizePanel1"));
    m_tabs = new QTabWidget(side);
    m_tabs->setObjectName(QStringLiteral("PageControl1"));
    auto* sideLayout = new QVBoxLayout(side);
    sideLayout->setContentsMargins(0, 0, 0, 0);
    sideLayout->addWidget(m_tabs);

    m_tree = new QTreeWidget;
    m_tree->setObjectName(QStringLiteral("tree"));
    m_tree->setHeaderHidden(true);
    m_tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    auto* listTab = new QWidget;
    listTab->setObjectName(QStringLiteral("TabSheet1"));
    auto* listLayout = new QVBoxLayout(listTab);
    listLayout->setContentsMargins(0, 0, 0, 0);
    listLayout->addWidget(m_tree);
    m_tabs->addTab(listTab, QStringLiteral("列表"));

    auto* searchTab = new QWidget;
    searchTab->setObjectName(QStringLiteral("TabSheet2"));
    m_keyword = new QLineEdit;
    m_keyword->setObjectName(QStringLiteral("e_cx"));
    m_name = new QLineEdit;
    m_name->setObjectName(QStringLiteral("e_name"));
    m_useCategory = new QCheckBox(QStringLiteral("类别"));
    m_useCategory->setObjectName(QStringLiteral("CheckBox2"));
    m_category = new QComboBox;
    m_category->setObjectName(QStringLiteral("cb_lb2"));
    m_useFrom = new QCheckBox(QStringLiteral("起始时间"));
    m_useFrom->setObjectName(QStringLiteral("CheckBox3"));
    m_from = new QDateEdit;
    m_from->setObjectName(QStringLiteral("dt1"));
    m_from->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    m_from->setCalendarPopup(true);
    m_useTo = new QCheckBox(QStringLiteral("截止时间"));
    m_useTo->setObjectName(QStringLiteral("CheckBox4"));
    m_to = new QDateEdit;
    m_to->setObjectName(QStringLiteral("dt2"));
    m_to->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    m_to->setCalendarPopup(true);
    auto* searchButton = new QPushButton(QStringLiteral("开始查询"));
    searchButton->setObjectName(QStringLiteral("BitBtn1"));
    searchButton->setAutoDefault(false);
    auto* printButton = new QPushButton(QStringLiteral("打印报表"));
    printButton->setObjectName(QStringLiteral("BitBtn2"));
    printButton->setAutoDefault(false);
    connect(searchButton, &QPushButton::clicked, this, &RemoteWorkLogWindow::search);
    connect(printButton, &QPushButton::clicked, this, &RemoteWorkLogWindow::printReport);

    // The grid shows only date and name. The bz and lb fields of the current row go to the memo
    // and the status label.
    m_results = new RecordSet({{QStringLiteral("rq"), QStringLiteral("日期"), false},
                               {QStringLiteral("xm"), QStringLiteral("姓名"), false}},
                              this);
    m_grid = new DataGrid(QStringLiteral("cxGrid1"), QStringLiteral("cxGrid1DBTableView1"), searchTab);
    m_grid->setRecordSet(m_results);
    connect(m_results, &RecordSet::currentRowChanged, this, [this] { showResultRow(); });

    auto* criteria = new QGridLayout;
    auto* keywordLabel = new QLabel(QStringLiteral("关键字"));
    keywordLabel->setObjectName(QStringLiteral("Label3"));
    auto* nameLabel = new QLabel(QStringLiteral("姓  名"));
    nameLabel->setObjectName(QStringLiteral("Label1"));
    criteria->addWidget(keywordLabel, 0, 0);
    criteria->addWidget(m_keyword, 0, 1);
    criteria->addWidget(nameLabel, 1, 0);
    criteria->addWidget(m_name, 1, 1);
    criteria->addWidget(m_useCategory, 2, 0);
    criteria->addWidget(m_category, 2, 1);
    criteria->addWidget(m_useFrom, 3, 0);
    criteria->addWidget(m_from, 3, 1);
    criteria->addWidget(m_useTo, 4, 0);
    criteria->addWidget(m_to, 4, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(searchButton);
    buttons->addWidget(printButton);
    auto* searchLayout = new QVBoxLayout(searchTab);
    searchLayout->setContentsMargins(2, 2, 2, 2);
    searchLayout->addLayout(criteria);
    searchLayout->addLayout(buttons);
    searchLayout->addWidget(m_grid, 1);
    m_tabs->addTab(searchTab, QStringLiteral("查询"));

    m_memo = new QPlainTextEdit(splitter);
    m_memo->setObjectName(QStringLiteral("memo"));
    m_memo->setReadOnly(true);
    splitter->setStretchFactor(0, 0);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({213, 865 - 213});

    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("Panel4"));
    m_status->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(splitter, 1);
    layout->addWidget(m_status);

    connect(m_tree, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) { selectNode(item); });
    // Index 1 is the search tab. Returning to the list tab re-selects the current tree node, which
    // reloads a person's entry or requests unloaded children.
    connect(m_tabs, &QTabWidget::currentChanged, this, [this](int index) {
        if (index == 1)
            showResultRow();
        else
            selectNode(m_tree->currentItem());
    });

    GridOptions options;
    options.readOnly = true;
    m_grid->setup(options);
}

RemoteWorkLogWindow::~RemoteWorkLogWindow() = default;

// m_started makes only the first show start loading. Later shows keep what is loaded.
void RemoteWorkLogWindow::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!m_started) {
        fillWorkArea(this);
        start();
    }
}

// m_pending rises here and falls in the delivered callback, whether the statement succeeded,
// failed or was skipped. isBusy stays true until each answer is back.
void RemoteWorkLogWindow::run(const RemoteWorkLogQueries::Statement& st,
                              std::function<void(const Rows&)> done)
{
    ++m_pending;
    // The answer may arrive after the window is gone. The callback then sees a null self and does
    // nothing.
    QPointer<RemoteWorkLogWindow> self(this);
    // The statements queued with one user action share one connect: after it
    // failed the others give up at once instead of trying again each.
    std::shared_ptr<std::atomic<bool>> connectFailed = m_connectFailed;
    m_worker.submit([self, st, done, connectFailed](RemoteSession& session, const std::atomic<bool>&) {
        QString error;
        bool skipped = false;
        Rows rows;
        // An earlier statement of the same attempt already failed to connect, so this one gives up
        // without trying.
        if (*connectFailed) {
            skipped = true;
        } else if (RemoteWorker::ensureOpen(session, &error)) {
            try {
                rows = session.select(st.sql, st.params);
            } catch (const UserError& e) {
                error = QStringLiteral("查询失败:") + RemoteErrors::described(e.message());
            }
        } else {
            *connectFailed = true;
            error = QStringLiteral("远程数据库连接失败:") + RemoteErrors::described(error);
        }
        RemoteWorker::deliver([self, rows, error, done, skipped] {
            if (!self)
                return;
            --self->m_pending;
            // A skipped statement reports nothing, because the first failure is already shown. It
            // only unfreezes, so the search result display is not left frozen.
            if (skipped)
                self->m_frozen = false;
            else if (!error.isEmpty())
                self->showFailure(error);
            else
                done(rows);
        });
    });
}

// The flag is replaced only after a failure. Statements still in flight keep the old pointer and
// go on skipping, while new ones try a fresh connect.
void RemoteWorkLogWindow::newAttempt()
{
    if (*m_connectFailed)
        m_connectFailed = std::make_shared<std::atomic<bool>>(false);
}

// Clearing m_openingSteps stops the walk to the newest day. The status shows the first line of the
// message and the memo shows all of it.
void RemoteWorkLogWindow::showFailure(const QString& message)
{
    m_openingSteps = 0;
    m_frozen = false; // the next search or row shows again
    m_status->setText(message.section(QLatin1Char('\n'), 0, 0));
    m_memo->setPlainText(message);
}

// The date filters default to the last seven days up to today. The results open empty. Both
// statements share one attempt, so if the connect fails on the categories, the years are skipped.
void RemoteWorkLogWindow::start()
{
    m_started = true;
    newAttempt();
    const QDate today = TimeSource::today();
    m_from->setDate(today.addDays(-7));
    m_to->setDate(today);
    m_results->open({});
    m_tabs->setCurrentIndex(0);
    // Shown before the server answered (or failed to): a connect may take
    // the whole login timeout.
    m_status->setText(connectingText());
    run(RemoteWorkLogQueries::categories(), [this](const Rows& rows) {
        m_category->clear();
        for (const QVariantMap& r : rows)
            m_category->addItem(r.value(QStringLiteral("name")).toString());
    });
    run(RemoteWorkLogQueries::years(), [this](const Rows& rows) {
        m_tree->clear();
        for (const QVariantMap& r : rows) {
            const QString year = r.value(QStringLiteral("nd")).toString();
            auto* item = new QTreeWidgetItem(m_tree, {year});
            item->setData(0, KeyRole, year);
        }
        if (m_tree->topLevelItemCount() == 0)
            return;
        // With two steps, the walk runs as follows. Selecting the year loads months;
        // childrenLoaded picks the last month (one step left), which loads days; it then picks the
        // last day (zero left), whose persons load and the walk stops.
        m_openingSteps = 2; // month, then day
        // Takes the last year row, so the query's order decides which year counts as newest.
        QTreeWidgetItem* newest = m_tree->topLevelItem(m_tree->topLevelItemCount() - 1);
        m_tree->setCurrentItem(newest);
        selectNode(newest);
    });
}

// Each click starts a new attempt and clears the memo and status. A null item, for example on a
// tab switch, falls back to the first year.
void RemoteWorkLogWindow::selectNode(QTreeWidgetItem* item)
{
    newAttempt();
    m_status->clear();
    m_memo->clear();
    if (m_tree->topLevelItemCount() == 0)
        return;
    if (!item) {
        item = m_tree->topLevelItem(0);
        m_tree->setCurrentItem(item);
    }
    const int level = levelOf(item);
    // The loaded flag is set before the answer arrives, so a second click while the load is
    // pending does not query again. An already loaded node of levels 0 to 2 only clears the memo
    // and status.
    if (level < 3 && !item->data(0, LoadedRole).toBool()) {
        RemoteWorkLogQueries::Statement st;
        const QString k = key(item);
        if (level == 0)
            st = RemoteWorkLogQueries::months(k);
        else if (level == 1)
            st = RemoteWorkLogQueries::days(k.left(4), k.mid(5, 2));
        else
            st = RemoteWorkLogQueries::persons(k);
        item->setData(0, LoadedRole, true);
        // Items live as long as the tree is not cleared, which only start() does.
        run(st, [this, item](const Rows& rows) { childrenLoaded(item, rows); });
        return;
    }
    if (level == 3) {
        // A person's entry is found by the person key and the parent day's key. An empty answer
        // leaves the memo and status cleared.
        run(RemoteWorkLogQueries::entry(key(item), key(item->parent())), [this](const Rows& rows) {
            if (rows.isEmpty())
                return;
            const QString text = rows.first().value(QStringLiteral("bz")).toString();
            if (!text.isEmpty())
                m_memo->setPlainText(text);
            m_status->setText(rows.first().value(QStringLiteral("lb")).toString());
        });
    }
}

// Builds children from the answer rows. A month key is the year, a dash and the month, for example
// "2024" and "03" giving "2024-03", which selectNode splits with left(4) and mid(5, 2). A day
// shows mid(8, 2) of its date, so "2024-03-15" shows "15".
void RemoteWorkLogWindow::childrenLoaded(QTreeWidgetItem* item, const Rows& rows)
{
    const int level = levelOf(item);
    for (const QVariantMap& r : rows) {
        QString text, k;
        if (level == 0) {
            text = r.value(QStringLiteral("yf")).toString();
            k = key(item) + QLatin1Char('-') + text;
        } else if (level == 1) {
            k = r.value(QStringLiteral("rq")).toString();
            text = k.mid(8, 2);
        } else {
            k = r.value(QStringLiteral("xm")).toString();
            text = k;
        }
        auto* child = new QTreeWidgetItem(item, {text});
        child->setData(0, KeyRole, k);
    }
    item->setExpanded(true);
    // The walk continues only while steps remain and the node got children. An empty level ends it
    // there.
    if (m_openingSteps > 0 && item->childCount() > 0) {
        --m_openingSteps;
        QTreeWidgetItem* last = item->child(item->childCount() - 1);
        m_tree->setCurrentItem(last);
        selectNode(last);
    }
}

// Trimmed texts are written back, so the fields show exactly what was searched. Keyword and person
// are always sent, even when empty; category and the dates are sent only when checked.
void RemoteWorkLogWindow::search()
{
    newAttempt();
    m_keyword->setText(m_keyword->text().trimmed());
    m_name->setText(m_name->text().trimmed());
    RemoteWorkLogQueries::SearchCriteria c;
    c.keyword = m_keyword->text();
    c.person = m_name->text();
    if (m_useCategory->isChecked())
        c.category = m_category->currentText();
    if (m_useFrom->isChecked())
        c.from = m_from->date();
    if (m_useTo->isChecked())
        c.to = m_to->date();
    // Frozen before the results are emptied, so the row changes from emptying and refilling do not
    // touch the memo. The callback, a failure or a skip unfreezes it.
    m_frozen = true;
    m_results->open({});
    run(RemoteWorkLogQueries::search(c), [this](const Rows& rows) {
        m_results->open(rows);
        m_frozen = false;
        showResultRow();
    });
}

void RemoteWorkLogWindow::showResultRow()
{
    // While a search is pending, the memo and status keep what they show.
    if (m_frozen)
        return;
    m_memo->clear();
    m_status->clear();
    if (m_results->rowCountOfSet() == 0 || m_results->currentRow() < 0)
        return;
    const QVariantMap row = m_results->currentValues();
    const QString text = row.value(QStringLiteral("bz")).toString();
    if (!text.isEmpty())
        m_memo->setPlainText(text);
    m_status->setText(row.value(QStringLiteral("lb")).toString());
}

// Copies each row of the set in order, with every field the record set holds, not only the two
// grid columns.
QList<QVariantMap> RemoteWorkLogWindow::reportRows() const
{
    QList<QVariantMap> rows;
    for (int i = 0; i < m_results->rowCountOfSet(); ++i)
        rows.append(m_results->rowAt(i));
    return rows;
}

ReportData RemoteWorkLogWindow::reportData() const
{
    ReportData d = WorkLogReport::everybody(reportRows());
    // Carries the result set's open state into the report data next to its rows.
    d.open = m_results->isOpen();
    return d;
}

void RemoteWorkLogWindow::printReport()
{
    using WorkLogReport::Kind;
    // The template path is the program home plus the template file name. The default template text
    // is handed to Reports::runReport along with it.
    const QString file = programHome() + WorkLogReport::templateFileName(Kind::Everybody);
    if (reportRunner)
        reportRunner(this, file, reportData());
    else
        Reports::runReport(this, file, WorkLogReport::defaultTemplateText(Kind::Everybody), reportData(),
                           false, true);
}
