#pragma once

#include <QDate>
#include <QDialog>

class QLabel;
class QPushButton;
class QTableView;
class WorkLogWeekModel;
class LocalDb;

// "工作周视图": a calendar week of the work log at a glance, Monday to Sunday
// side by side with categories, hours per project and per day and the week's
// total. Days over 24 hours and working days with nothing written are coloured
// and named in the row "标记". Read only; "上一周", "本周" and "下一周" move.
class WorkLogWeekWindow final : public QDialog
{
    Q_OBJECT

public:
    explicit WorkLogWeekWindow(LocalDb& db, QWidget* parent = nullptr);

    // Shows the week holding `day`; false when reading failed (said to the user).
    bool showWeekOf(const QDate& day);
    QDate monday() const { return m_monday; }

    QTableView* table() const { return m_table; }
    WorkLogWeekModel* model() const { return m_model; }
    QPushButton* previousButton() const { return m_previous; }
    QPushButton* thisWeekButton() const { return m_thisWeek; }
    QPushButton* nextButton() const { return m_next; }
    QString summaryText() const;

private:
    LocalDb& m_db;
    QDate m_monday;
    WorkLogWeekModel* m_model;
    QTableView* m_table;
    QLabel* m_summary;
    QPushButton* m_previous;
    QPushButton* m_thisWeek;
    QPushButton* m_next;
};
