#pragma once

#include <QWidget>

class QPushButton;
class WorkLogWindow;

// The work-log editor's tools beyond one day: "复制昨日项目" copies the items
// of the day before the shown day into it, "复制其他日项目…" asks for the day
// to copy from; "周视图" opens the week of the shown day; "项目改名…" renames
// a project in every item. Each first settles unsaved text of the shown day
// ("是否保存修改?"), since the day is shown again afterwards.
class WorkLogDayTools final : public QWidget
{
    Q_OBJECT

public:
    explicit WorkLogDayTools(WorkLogWindow& window, QWidget* parent = nullptr);

    // Copies the items of `sourceDay` into the shown day. False when nothing
    // was copied (no day shown, the user stayed, nothing to copy, failure).
    bool copyItemsFrom(const QString& sourceDay);
    bool copyYesterdayItems();
    // Asks for the day to copy from, proposing the last earlier day with items.
    bool copyOtherDayItems();
    void openWeek();
    void renameProject();

    QPushButton* copyYesterdayButton() const { return m_copyYesterday; }
    QPushButton* copyOtherDayButton() const { return m_copyOther; }
    QPushButton* weekButton() const { return m_week; }
    QPushButton* renameButton() const { return m_rename; }

private:
    bool settled();
    void showAgain();

    WorkLogWindow& m_window;
    QPushButton* m_copyYesterday;
    QPushButton* m_copyOther;
    QPushButton* m_week;
    QPushButton* m_rename;
};
