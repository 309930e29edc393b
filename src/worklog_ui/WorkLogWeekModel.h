#pragma once

#include "WorkLogWeek.h"

#include <QAbstractTableModel>
#include <QColor>

// The week view as a read-only table: one column per day, Monday first, and
// the week's column "合计"; one row per line of WorkLogWeek::rows() after the
// heading, which becomes the column headers. A marked day is coloured in
// every row and also says its marks in words in the row "标记".
class WorkLogWeekModel final : public QAbstractTableModel
{
    Q_OBJECT

public:
    using QAbstractTableModel::QAbstractTableModel;

    // Colours of the marks (the row "标记" says them in words as well).
    static QColor overFullDayColour() { return QColor(0xf4, 0xc7, 0xc3); }
    static QColor nothingWrittenColour() { return QColor(0xff, 0xf2, 0xcc); }

    void setWeek(const WorkLogWeek& week);
    const WorkLogWeek& week() const { return m_week; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    WorkLogWeek m_week;
    QList<WorkLogWeek::Row> m_rows; // without the heading
    WorkLogWeek::Row m_heading{WorkLogWeek::RowKind::Heading, {}, {}, {}};
};
