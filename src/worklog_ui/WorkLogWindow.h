#pragma once

#include "ReportData.h"
#include "WorkLogSearch.h"
#include "WorkLogStore.h"

#include <QDialog>
#include <functional>

class CategoryBox;
class DataGrid;
class ProjectItemGrid;
class QLabel;
class QPushButton;
class QSplitter;
class QTabWidget;
class QTimer;
class QTreeWidgetItem;
class RecordSet;
class RichEdit;
class RichTextCommands;
class WorkLogDayTools;
class WorkLogSearchPanel;
class WorkLogTree;

// "工作日志管理": the days of the work log with their rich-text account,
// categories and project items. Days are browsed in a tree of years, months
// and days that opens on yesterday; the editor saves the shown day with
// "存盘" (or Ctrl+S); each change of a project item refreshes the item summary
// in its day's text (DayItemSummary) and saves the day.
// Unsaved text is asked about ("是否保存修改?") before another day, the other
// tab or closing replaces it.
class WorkLogWindow final : public QDialog
{
    Q_OBJECT

public:
    explicit WorkLogWindow(QWidget* parent = nullptr);
    ~WorkLogWindow() override;

    // What showing the window does first: settings, lists, categories.
    void prepare();
    // Fills the work area, restores the item grid's layout, builds the tree
    // and selects yesterday (run right after the window appeared).
    void buildTree();

    // Shows what a node stands for (a year, a month or a day), as a click does.
    void showNode(QTreeWidgetItem* node);
    // Stores the shown day: its text, the categories of the boxes, not sent.
    // False when it failed (the editor keeps its content).
    bool saveDay();
    // Asks about unsaved text of the shown day; false when the user stays.
    bool leaveDay();
    // "开始查询": finds the days the search tab asks for and shows the first.
    // False when the user stayed with unsaved text or the search failed.
    bool runSearch();
    // Shows the found day of the search list's current row, as a tree click
    // shows a day.
    void showFoundRow();
    // "打印报表": the found days, or on the "列表模式" tab their project items,
    // through the template of WorkLogReport in the program home (printEmpty
    // false, ask true); with Ctrl held the template opens in the designer.
    void printFound();
    // Replaces the report layer (tests take the data handed over).
    std::function<void(QWidget* owner, const QString& templateFile, const ReportData& data)> reportRunner;

    // The desktop session ends: unsaved text of the shown day goes to the
    // work log's recovery file in the program home, without a question
    // (nothing may hold the session's end up).
    void keepUnsavedText();
    // A recovery copy left by a session's end is offered back when the
    // editor opens: Yes stores the text in its day, No drops the copy.
    void offerRecovery();

    // The major category was chosen from its list (byUser: by the user, which
    // marks the day changed when it gives a minor category).
    void majorChosen(bool byUser);

    // How a change of a day's items stores the day (for the day tools).
    static WorkLogStore::DayRebuild dayRebuild();

    const QString& currentDay() const { return m_currentDay; }
    QString statusText() const;
    bool isModified() const;

    WorkLogTree* tree() const { return m_tree; }
    RichEdit* editor() const;
    RichTextCommands* commands() const { return m_commands; }
    QPushButton* saveButton() const { return m_save; }
    CategoryBox* majorBox() const { return m_majorBox; }
    CategoryBox* minorBox() const { return m_minorBox; }
    ProjectItemGrid* items() const { return m_items; }
    QTabWidget* leftTabs() const { return m_leftTabs; }
    QTabWidget* centreTabs() const { return m_centreTabs; }
    WorkLogSearchPanel* search() const { return m_search; }
    WorkLogDayTools* dayTools() const { return m_dayTools; }
    QSplitter* splitter() const { return m_splitter; }

protected:
    void showEvent(QShowEvent* event) override;
    // Closing (close box, Esc) asks about unsaved work first.
    void done(int result) override;

private:
    void buildLayout();
    void setUpItemHooks();
    void onNodeChanged(QTreeWidgetItem* current, QTreeWidgetItem* previous);
    void onLeftTabChanged(int index);
    void onFoundRowChanged(int row);
    void showDay(const QString& day);
    void setCurrentDay(const QString& day);
    // The shown day as stored, its unsaved changes dropped.
    void reloadShownDay();
    // Before an item change rebuilds the day's text: asks about unsaved
    // changes of the shown day (Yes saves, No drops them); false when the
    // user stays (the item change is not made).
    bool settleDayText();
    void showRebuiltDay();
    bool settleItemEdit();
    void storeWindowState();
    void setSaveEnabled(bool enabled);

    WorkLogStore m_store;
    QString m_currentDay;
    QString m_userFlag;
    bool m_prepared = false;
    bool m_restoringSelection = false;
    int m_leftTab = 0;
    // The day last rebuilt from its items, and what was stored for it.
    QString m_rebuiltDay;
    WorkLogDayContent m_rebuiltContent;

    QSplitter* m_splitter = nullptr;
    QTabWidget* m_leftTabs = nullptr;
    WorkLogTree* m_tree = nullptr;
    WorkLogSearchPanel* m_search = nullptr;
    WorkLogFilter m_lastFilter; // of the search whose days are listed
    int m_foundRow = -1;        // the found row shown in the editor
    QPushButton* m_save = nullptr;
    QPushButton* m_find = nullptr;
    QPushButton* m_replace = nullptr;
    CategoryBox* m_majorBox = nullptr;
    CategoryBox* m_minorBox = nullptr;
    QTabWidget* m_centreTabs = nullptr;
    QWidget* m_noteTab = nullptr;
    ProjectItemGrid* m_items = nullptr;
    QLabel* m_status = nullptr;
    WorkLogDayTools* m_dayTools = nullptr;
    RichTextCommands* m_commands = nullptr;
    QTimer* m_buildTimer = nullptr;
};
