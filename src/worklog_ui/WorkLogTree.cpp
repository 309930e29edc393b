/*
 * Fills a one-column tree from the store in stages. build adds only year nodes. loadChildren adds
 * a year's months or a month's days the first time it is asked, then marks the node as loaded.
 * Each node keeps its key (yyyy, yyyy-MM or yyyy-MM-dd) in an item data role. Day nodes display
 * only the day of the month and take their colour and tool tip from DaySync. selectDay and
 * refreshSyncState find a day by walking year, month and day keys cut from the day text.
 */
#include "WorkLogTree.h"

#include <QColor>

#include "WorkLogStore.h"

namespace {
// The key and the loaded flag live in item data roles, so lookups never depend on the displayed
// text.
constexpr int KeyRole = Qt::UserRole;
constexpr int LoadedRole = Qt::UserRole + 1;

QTreeWidgetItem* makeNode(const QString& text, const QString& key)
{
    auto* node = new QTreeWidgetItem(QStringList{text});
    node->setData(0, KeyRole, key);
    // A new node starts as not loaded. Once loadChildren has read it, it stays loaded even when it
    // got no children, so the store is not read again.
    node->setData(0, LoadedRole, false);
    return node;
}
} // namespace

WorkLogTree::WorkLogTree(QWidget* parent) : QTreeWidget(parent)
{
    setObjectName(QStringLiteral("tree"));
    setHeaderHidden(true);
    setColumnCount(1);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
}

void WorkLogTree::build(WorkLogStore& store)
{
    // clear deletes every node, so loaded flags start over and pointers to old items are no longer
    // valid.
    clear();
    QList<QTreeWidgetItem*> years;
    for (const QString& year : store.years())
        years << makeNode(year, year);
    addTopLevelItems(years);
}

void WorkLogTree::showSyncState(QTreeWidgetItem* node, const DaySync::Status& status)
{
    // Sent days look as usual; waiting ones blue, failed ones red with the server's message.
    node->setToolTip(0, DaySync::text(status));
    switch (status.state) {
    case DaySync::State::Waiting:
        node->setForeground(0, QColor(0, 0, 192));
        break;
    case DaySync::State::Failed:
        node->setForeground(0, QColor(192, 0, 0));
        break;
    case DaySync::State::Sent:
    case DaySync::State::NotForServer:
        // An empty brush gives back the view's normal text colour, so a day that turned sent loses
        // its blue or red.
        node->setForeground(0, QBrush());
        break;
    }
}

void WorkLogTree::loadChildren(QTreeWidgetItem* node, WorkLogStore& store)
{
    const Level level = levelOf(node);
    // Day nodes and a null node (level None) have nothing to load.
    if ((level != Level::Year && level != Level::Month) || node->data(0, LoadedRole).toBool())
        return;
    const QString key = keyOf(node);
    QList<QTreeWidgetItem*> children;
    if (level == Level::Year) {
        for (const QString& month : store.months(key))
            children << makeNode(month, key + QLatin1Char('-') + month);
    } else {
        // The sync states are read once for the whole month and then looked up for each day. A day
        // missing from the hash gets a default-constructed Status.
        const QHash<QString, DaySync::Status> states = DaySync(store.database()).statusOfDays(key);
        // The month key is split back into year (characters 0–3) and month (characters 5–6), which
        // relies on the yyyy-MM form built above.
        for (const QString& day : store.days(key.left(4), key.mid(5, 2))) {
            // Characters 8–9 of yyyy-MM-dd, the day of the month, are the node text; the key keeps
            // the full day.
            QTreeWidgetItem* node = makeNode(day.mid(8, 2), day);
            showSyncState(node, states.value(day));
            children << node;
        }
    }
    node->addChildren(children);
    node->setData(0, LoadedRole, true);
    node->setExpanded(true);
}

WorkLogTree::Level WorkLogTree::levelOf(const QTreeWidgetItem* node)
{
    if (!node)
        return Level::None;
    int depth = 0;
    // The depth is found by counting parents: 0 is a year, 1 a month, and anything deeper a day.
    for (const QTreeWidgetItem* p = node->parent(); p; p = p->parent())
        ++depth;
    return depth == 0 ? Level::Year : depth == 1 ? Level::Month : Level::Day;
}

QString WorkLogTree::keyOf(const QTreeWidgetItem* node)
{
    return node ? node->data(0, KeyRole).toString() : QString();
}

// For a day node the texts yyyy, MM and dd join to yyyy-MM-dd; a month node gives yyyy-MM.
QString WorkLogTree::pathOf(const QTreeWidgetItem* node)
{
    QStringList parts;
    for (const QTreeWidgetItem* n = node; n; n = n->parent())
        parts.prepend(n->text(0));
    return parts.join(QLatin1Char('-'));
}

QTreeWidgetItem* WorkLogTree::findChildKey(QTreeWidgetItem* parent, const QString& key) const
{
    // A null parent searches the top-level (year) nodes. Only direct children are compared, from
    // last to first.
    const int count = parent ? parent->childCount() : topLevelItemCount();
    for (int i = count - 1; i >= 0; --i) {
        QTreeWidgetItem* node = parent ? parent->child(i) : topLevelItem(i);
        if (keyOf(node) == key)
            return node;
    }
    return nullptr;
}

void WorkLogTree::refreshSyncState(const QString& day, LocalDb& db)
{
    // If the day's month was never loaded, no day node exists and nothing changes.
    QTreeWidgetItem* year = findChildKey(nullptr, day.left(4));
    QTreeWidgetItem* month = year ? findChildKey(year, day.left(7)) : nullptr;
    if (QTreeWidgetItem* node = month ? findChildKey(month, day) : nullptr)
        showSyncState(node, DaySync(db).status(day));
}

QTreeWidgetItem* WorkLogTree::selectDay(const QString& day, WorkLogStore& store)
{
    // With no year node the method returns null and leaves the current item as it is.
    QTreeWidgetItem* year = findChildKey(nullptr, day.left(4));
    if (!year)
        return nullptr;
    QTreeWidgetItem* selected = year;
    // Month nodes exist only after their year is loaded, so loading comes before the search; the
    // same holds for days within the month.
    loadChildren(year, store);
    if (QTreeWidgetItem* month = findChildKey(year, day.left(7))) {
        selected = month;
        loadChildren(month, store);
        if (QTreeWidgetItem* node = findChildKey(month, day))
            selected = node;
    }
    // Changing the current item emits currentItemChanged. The window sets m_restoringSelection
    // around this call so that its handler stays quiet.
    setCurrentItem(selected);
    return selected;
}
