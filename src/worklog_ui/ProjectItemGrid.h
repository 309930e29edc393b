#pragma once

#include "RecordSet.h"
#include "WorkLogStore.h"

#include <QObject>
#include <QStringList>

class DataGrid;
class QWidget;

// The project items of the work-log editor: a grid "cxGrid2" with the
// columns "日期" (read only), "项目名称" (a list of the names in use, free
// typing), "工作量" (one decimal, 0.1 to 24) and "工作内容" (several lines);
// a footer with the count under "日期" and the sum of "工作量".
class ProjectItemGrid final : public QObject
{
    Q_OBJECT

public:
    explicit ProjectItemGrid(QWidget* parent);

    DataGrid* grid() const { return m_grid; }
    RecordSet* records() const { return m_records; }

    void setProjectNames(const QStringList& names);
    const QStringList& projectNames() const { return m_names; }
    void showItems(const QList<ProjectItem>& items);

    static ProjectItem itemFromRow(const RecordSet::Row& row);
    static RecordSet::Row rowFromItem(const ProjectItem& item);

private:
    RecordSet* m_records;
    DataGrid* m_grid;
    QStringList m_names;
};
