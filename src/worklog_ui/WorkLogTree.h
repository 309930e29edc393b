#pragma once

#include "DaySync.h"

#include <QTreeWidget>

class LocalDb;
class WorkLogStore;

// The days of the work log as a tree of years, months and days. A year's
// months and a month's days are read the first time the node is selected,
// once per showing.
class WorkLogTree final : public QTreeWidget
{
    Q_OBJECT

public:
    enum class Level { None, Year, Month, Day };

    explicit WorkLogTree(QWidget* parent = nullptr);

    // Clears the tree and adds the years.
    void build(WorkLogStore& store);
    // Reads the children of a year or month node the first time; expands it.
    void loadChildren(QTreeWidgetItem* node, WorkLogStore& store);

    static Level levelOf(const QTreeWidgetItem* node);
    // Year "yyyy", month "yyyy-MM", day "yyyy-MM-dd".
    static QString keyOf(const QTreeWidgetItem* node);
    // The node texts joined by "-" from the year down: the key again, as the
    // item list filters by it.
    static QString pathOf(const QTreeWidgetItem* node);

    // Selects the node of the day, or the deepest one found on the way: its
    // year, then its month (loading children on the way). Nothing is selected
    // when the year has no node. Returns the node selected.
    QTreeWidgetItem* selectDay(const QString& day, WorkLogStore& store);

    // A day node's colour and tool tip tell where the day stands towards the team server.
    static void showSyncState(QTreeWidgetItem* node, const DaySync::Status& status);
    // The day's node, when its month is loaded, shows the day's standing as
    // now stored (after a synchronisation run marked it).
    void refreshSyncState(const QString& day, LocalDb& db);

private:
    QTreeWidgetItem* findChildKey(QTreeWidgetItem* parent, const QString& key) const;
};
