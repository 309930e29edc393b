#pragma once

#include "RemoteWorkLogQueries.h"
#include "ReportData.h"

#include <QDialog>
#include <QList>
#include <QVariantMap>
#include <atomic>
#include <functional>
#include <memory>

class DataGrid;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;
class RecordSet;
class RemoteWorker;

// "工作日志查看": everybody's work logs on the team server, as a tree of
// years, months, days and persons that opens on the newest day, and a search
// whose result can be printed. It only reads. Every statement runs on the
// remote worker's thread (a worker of the viewer's own, so that a stuck
// synchronisation does not hold it up); the window says "正在连接..." until
// the first answer, fills itself in as the answers arrive and shows the
// failure's cause where the data would be. One failed connect ends the
// statements queued with it; the next click or search tries again.
class RemoteWorkLogWindow final : public QDialog
{
    Q_OBJECT

public:
    explicit RemoteWorkLogWindow(RemoteWorker& worker, QWidget* parent = nullptr);
    ~RemoteWorkLogWindow() override;

    // Starts loading: categories, the empty result, the tree on the newest day.
    void start();
    // True while statements are still on their way.
    bool isBusy() const { return m_pending > 0; }
    static QString connectingText() { return QStringLiteral("正在连接..."); }

    void selectNode(QTreeWidgetItem* item);
    void search();
    // The search result as the report's data: every remote field, by person and day.
    QList<QVariantMap> reportRows() const;
    // The search result as the report sees it (WorkLogReport::everybody).
    ReportData reportData() const;
    // "打印报表": the result through the report template "总报表.rmf" in the
    // program home (printEmpty false, ask true); with Ctrl held the template
    // opens in the designer.
    void printReport();
    // Replaces the report layer (tests observe the call).
    std::function<void(QWidget* owner, const QString& templateFile, const ReportData& data)> reportRunner;

    QTreeWidget* tree() const { return m_tree; }
    QPlainTextEdit* memo() const { return m_memo; }
    QLabel* statusBar() const { return m_status; }
    QTabWidget* tabs() const { return m_tabs; }
    QLineEdit* keywordEdit() const { return m_keyword; }
    QLineEdit* nameEdit() const { return m_name; }
    QCheckBox* categoryCheck() const { return m_useCategory; }
    QComboBox* categoryBox() const { return m_category; }
    QCheckBox* fromCheck() const { return m_useFrom; }
    QCheckBox* toCheck() const { return m_useTo; }
    QDateEdit* fromDate() const { return m_from; }
    QDateEdit* toDate() const { return m_to; }
    DataGrid* resultGrid() const { return m_grid; }
    RecordSet* results() const { return m_results; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    using Rows = QList<QVariantMap>;
    void run(const RemoteWorkLogQueries::Statement& st, std::function<void(const Rows&)> done);
    void showFailure(const QString& message);
    void newAttempt();
    void childrenLoaded(QTreeWidgetItem* item, const Rows& rows);
    void showResultRow();

    RemoteWorker& m_worker;
    QTabWidget* m_tabs = nullptr;
    QTreeWidget* m_tree = nullptr;
    QPlainTextEdit* m_memo = nullptr;
    QLabel* m_status = nullptr;
    QLineEdit* m_keyword = nullptr;
    QLineEdit* m_name = nullptr;
    QCheckBox* m_useCategory = nullptr;
    QComboBox* m_category = nullptr;
    QCheckBox* m_useFrom = nullptr;
    QCheckBox* m_useTo = nullptr;
    QDateEdit* m_from = nullptr;
    QDateEdit* m_to = nullptr;
    DataGrid* m_grid = nullptr;
    RecordSet* m_results = nullptr;
    int m_pending = 0;
    int m_openingSteps = 0; // levels still to open on the newest entry
    bool m_started = false;
    bool m_frozen = false;
    std::shared_ptr<std::atomic<bool>> m_connectFailed;
};
