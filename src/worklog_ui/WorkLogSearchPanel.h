#pragma once

#include "WorkLogCategories.h"
#include "WorkLogSearch.h"

#include <QWidget>

class CategoryBox;
class DataGrid;
class QCheckBox;
class QDateEdit;
class QLineEdit;
class QPushButton;
class RecordSet;

// The search tab of the work-log window: keyword, major and minor category,
// first and last day, "开始查询", "打印报表" and the list of found days
// ("日期", with "共n条"). The window runs the search and shows the found days.
class WorkLogSearchPanel final : public QWidget
{
    Q_OBJECT

public:
    explicit WorkLogSearchPanel(QWidget* parent = nullptr);

    // Fills the category lists (the first major category chosen, its minor
    // ones listed) and presets the days: a week ago to today.
    void prepare(const QList<WorkLogCategory>& majors, const QDate& today);
    // The filter the controls give; trims the keyword box first.
    WorkLogFilter takeFilter();
    // The major category of the search was chosen: lists its minor categories.
    void majorChosen();

    QLineEdit* keywordEdit() const { return m_keyword; }
    CategoryBox* majorBox() const { return m_major; }
    QCheckBox* majorCheck() const { return m_byMajor; }
    QCheckBox* minorCheck() const { return m_byMinor; }
    CategoryBox* minorBox() const { return m_minor; }
    QCheckBox* fromCheck() const { return m_byFrom; }
    QDateEdit* fromDate() const { return m_from; }
    QCheckBox* toCheck() const { return m_byTo; }
    QDateEdit* toDate() const { return m_to; }
    QPushButton* searchButton() const { return m_search; }
    QPushButton* printButton() const { return m_print; }
    DataGrid* grid() const { return m_grid; }
    RecordSet* records() const { return m_records; }

private:
    QLineEdit* m_keyword;
    QCheckBox* m_byMajor;
    CategoryBox* m_major;
    QCheckBox* m_byMinor;
    CategoryBox* m_minor;
    QCheckBox* m_byFrom;
    QDateEdit* m_from;
    QCheckBox* m_byTo;
    QDateEdit* m_to;
    QPushButton* m_search;
    QPushButton* m_print;
    RecordSet* m_records;
    DataGrid* m_grid;
};
