/*
 * A table view over StringGridModel that checks each move of the current cell against the model
 * and lays per-column overlay controls over the cell the user reaches. Keyboard moves (moveCursor)
 * and mouse presses first ask validateCellOnLeave; a refusal keeps the current cell and calls
 * click() again. The model's overlayControlChanged feeds takeControl/releaseControl, which keep
 * m_controls and an event filter on each control and its children. The filter turns Tab or Enter
 * in a control into a tag of 1 plus a focus move back to the grid, and onFocusChanged then hides
 * the control and posts a Tab to advance. The right button opens the row menu on release instead
 * of moving the cell.
 */
#include "StringGrid.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>

namespace {
// Dynamic property on each control: 1 while it is being left with Tab or Enter, 0 otherwise.
const char* const TagProperty = "tag";

bool isEnter(const QKeyEvent* e)
{
    return e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
}

// Whether w is control or lies inside it (also inside its pop-ups, which are windows of their own).
bool within(const QWidget* w, const QWidget* control)
{
    // Walks the parent chain up to the top-level widget; a null w gives false.
    for (; w; w = w->parentWidget())
        if (w == control)
            return true;
    return false;
}
} // namespace

StringGrid::StringGrid(QWidget* parent)
    : QTableView(parent), m_model(new StringGridModel(this)), m_menu(new QMenu(this))
{
    setModel(m_model);
    // Model warnings are parented to the widget holding the grid; changeEvent keeps this in step
    // when the grid is reparented.
    m_model->setMessageOwner(parent);
    verticalHeader()->hide();
    verticalHeader()->setDefaultSectionSize(24);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    // Header clicks neither select nor sort.
    horizontalHeader()->setSectionsClickable(false);
    setTabKeyNavigation(true);
    // Editing starts on typing, double-click or the platform edit key; Enter is not a trigger,
    // because keyPressEvent turns it into a posted Tab.
    setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked |
                    QAbstractItemView::EditKeyPressed);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setSelectionMode(QAbstractItemView::ContiguousSelection);
    setWordWrap(false);

    m_menu->setObjectName(QStringLiteral("PopMenu"));
    m_appendRow = m_menu->addAction(QStringLiteral("添加一行"), this, [this] { appendRow(); });
    m_insertRow = m_menu->addAction(QStringLiteral("插入一行"), this, [this] { insertRowAtCurrent(); });
    m_deleteRow = m_menu->addAction(QStringLiteral("删除当前行"), this, [this] { deleteCurrentRow(); });
    m_clearTable = m_menu->addAction(QStringLiteral("清空表格"), this, [this] { clearTable(); });

    // The old control loses its filters unless another column still uses it; the new one is hidden
    // and filtered.
    connect(m_model, &StringGridModel::overlayControlChanged, this, [this](QWidget* old, QWidget* now) {
        releaseControl(old);
        takeControl(now);
    });
    // editAborted comes from a failed sum recompute; the focus returns to the grid.
    connect(m_model, &StringGridModel::editAborted, this, [this] { setFocus(); });
    // Application-wide focus changes are what hide a control when the user leaves it.
    connect(qApp, &QApplication::focusChanged, this, &StringGrid::onFocusChanged);
}

StringGrid::~StringGrid()
{
    // The widget's own teardown may move the focus; nothing of this class may run by then.
    disconnect(qApp, nullptr, this, nullptr);
    disconnect(m_model, nullptr, this, nullptr);
    // Controls can outlive the grid, so each one still alive stops sending its events here;
    // destroyed ones are null through QPointer.
    for (const QPointer<QWidget>& c : std::as_const(m_controls))
        if (c)
            c->removeEventFilter(this);
    m_controls.clear();
}

void StringGrid::setCurrentCell(int col, int row)
{
    // The model counts rows with its FixedRows header rows, the view without them: cell row
    // FixedRows is view row 0.
    setCurrentIndex(m_model->index(row - StringGridModel::FixedRows, col));
}

void StringGrid::showPopMenu(const QPoint& globalPos)
{
    // Recomputed on every opening, since deletability depends on the current row.
    m_deleteRow->setEnabled(m_model->canDeleteRow());
    m_menu->popup(globalPos);
}

void StringGrid::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::ParentChange)
        m_model->setMessageOwner(parentWidget());
    QTableView::changeEvent(event);
}

// ---- display controls ----------------------------------------------------------

void StringGrid::takeControl(QWidget* control)
{
    if (!control)
        return;
    control->hide();
    // A fresh arrival must not be taken as a Tab/Enter exit.
    control->setProperty(TagProperty, 0);
    // Keys reach the focused part, which may be a child (the text field of a date picker).
    control->installEventFilter(this);
    for (QWidget* child : control->findChildren<QWidget*>())
        child->installEventFilter(this);
    m_controls << control;
}

void StringGrid::releaseControl(QWidget* control)
{
    if (!control)
        return;
    // Still in use by another column: keep it.
    for (int i = 0; i < m_model->columns().count(); ++i)
        if (m_model->columns()[i].overlayControl() == control)
            return;
    control->removeEventFilter(this);
    for (QWidget* child : control->findChildren<QWidget*>())
        child->removeEventFilter(this);
    // Removed by pointer equality; entries already null are left for controlOf to skip.
    m_controls.removeAll(QPointer<QWidget>(control));
}

QWidget* StringGrid::controlOf(QObject* object) const
{
    if (!object || !object->isWidgetType())
        return nullptr;
    const auto* w = static_cast<QWidget*>(object);
    // Null entries (destroyed controls) are skipped; the first control containing w wins.
    for (const QPointer<QWidget>& c : m_controls)
        if (c && within(w, c))
            return c;
    return nullptr;
}

bool StringGrid::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        QWidget* control = controlOf(watched);
        // Acts only on a visible control and plain Tab or Enter; Ctrl+Tab and other keys reach the
        // control.
        if (control && control->isVisible() && (key->key() == Qt::Key_Tab || isEnter(key)) &&
            !(key->modifiers() & Qt::ControlModifier)) {
            // The tag tells onFocusChanged that this exit should advance to the next cell.
            control->setProperty(TagProperty, 1);
            if (isEnter(key))
                control->hide();
            // Leaving the control finishes the move (onFocusChanged).
            setFocus(Qt::TabFocusReason);
            // Consumed so that the control itself never acts on the Tab or Enter.
            return true;
        }
    }
    return QTableView::eventFilter(watched, event);
}

void StringGrid::onFocusChanged(QWidget* old, QWidget* now)
{
    QWidget* control = controlOf(old);
    // The focus moving between parts of the same control is not a leave.
    if (!control || !now || within(now, control))
        return;
    // Another window taking the focus (a file dialog opened by the control) is not leaving it.
    if (now->window() != control->window() && now->window() != window())
        return;
    control->hide();
    // Only a Tab/Enter exit advances; a click elsewhere just leaves the control hidden.
    if (control->property(TagProperty).toInt() == 1) {
        control->setProperty(TagProperty, 0);
        postTab();
        setFocus(Qt::TabFocusReason);
    }
}

void StringGrid::postTab()
{
    // Posted rather than sent, so it runs after the focus change completes; QTableView then moves
    // through moveCursor, which runs the leave check.
    QCoreApplication::postEvent(this, new QKeyEvent(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier));
}

void StringGrid::click()
{
    const int row = m_model->currentRow();
    const int col = m_model->currentCol();
    // The sum row never gets a control.
    if (m_model->isSumRow(row))
        return;
    const GridColumn* column = m_model->columns().find(col);
    if (!column || column->readOnly() || !column->overlayControl() || !isVisible())
        return;
    QWidget* control = column->overlayControl();
    // The model keeps the current row with header rows, so it is shifted to a view row.
    const QModelIndex index = m_model->index(row - StringGridModel::FixedRows, col);
    scrollTo(index);
    const QRect cell = visualRect(index);
    QWidget* host = control->parentWidget();
    // The control's parent need not be the viewport, so the cell corner goes through global
    // coordinates into the parent's; e.g. a cell at (40,24) sized 80×24 gives geometry
    // (41,25,81,25) when the parent is the viewport.
    const QPoint topLeft =
        host ? host->mapFromGlobal(viewport()->mapToGlobal(cell.topLeft())) : cell.topLeft();
    control->setGeometry(topLeft.x() + 1, topLeft.y() + 1, cell.width() + 1, cell.height() + 1);
    control->show();
    control->raise();
    control->setFocus(Qt::OtherFocusReason);
    // Reset so that a Tab/Enter exit from an earlier visit does not carry over.
    control->setProperty(TagProperty, 0);
    emit overlayControlEnter(control);
}

// ---- moves ----------------------------------------------------------------------

QModelIndex StringGrid::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers)
{
    // The leave check runs only for a real move between two valid cells.
    const QModelIndex target = QTableView::moveCursor(cursorAction, modifiers);
    const QModelIndex current = currentIndex();
    m_moveRefused = false;
    if (!current.isValid() || !target.isValid() || target == current)
        return target;
    // A refusal returns the current index so the view stays; m_moveRefused lets keyPressEvent keep
    // the key, and click() re-shows the control that validateCellOnLeave hid.
    if (!m_model->validateCellOnLeave()) {
        m_moveRefused = true;
        click();
        return current;
    }
    return target;
}

void StringGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    QTableView::currentChanged(current, previous);
    if (!current.isValid())
        return;
    // The model's current cell is kept with header rows counted, as setCurrent bounds it.
    m_model->setCurrent(current.column(), current.row() + StringGridModel::FixedRows);
    click();
}

void StringGrid::commitEditing()
{
    if (!isEditing())
        return;
    // With no index widget, the focused widget inside the grid, other than the viewport, is taken
    // as the delegate's editor.
    QWidget* editor = indexWidget(currentIndex());
    if (!editor) {
        QWidget* focus = QApplication::focusWidget();
        if (focus && isAncestorOf(focus) && focus != viewport())
            editor = focus;
    }
    if (!editor)
        return;
    // commitData reaches StringGridModel::setData, which also recomputes sums; the base
    // closeEditor is called directly so that this class's override posts no Tab.
    commitData(editor);
    QTableView::closeEditor(editor, QAbstractItemDelegate::NoHint);
}

void StringGrid::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint)
{
    // Enter in the in-place editor moves on like Tab.
    const bool enter = hint == QAbstractItemDelegate::SubmitModelCache;
    QTableView::closeEditor(editor, enter ? QAbstractItemDelegate::NoHint : hint);
    if (enter)
        postTab();
}

void StringGrid::keyPressEvent(QKeyEvent* event)
{
    // Enter outside the editor behaves like Tab.
    if (isEnter(event) && state() != QAbstractItemView::EditingState) {
        postTab();
        event->accept();
        return;
    }
    // Cleared so that only a refusal inside this key's moveCursor counts.
    m_moveRefused = false;
    QTableView::keyPressEvent(event);
    // A refused Tab keeps the focus in the grid instead of passing it on.
    if (m_moveRefused) {
        m_moveRefused = false;
        event->accept();
    }
}

void StringGrid::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::RightButton) {
        event->accept(); // the right button opens the menu and does not move the current cell
        return;
    }
    const QModelIndex target = indexAt(event->position().toPoint());
    const QModelIndex before = currentIndex();
    // A press on another cell runs the leave check first; on refusal the control is laid again and
    // the press is swallowed, so selection does not change.
    if (target.isValid() && before.isValid() && target != before && !m_model->validateCellOnLeave()) {
        click();
        event->accept();
        return;
    }
    QTableView::mousePressEvent(event);
    // A press on the current cell raises no currentChanged, so the control is laid here instead,
    // e.g. after Enter hid it.
    if (target.isValid() && currentIndex() == before)
        click();
}

void StringGrid::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::RightButton) {
        // The menu appears on release, and only when the model allows it.
        if (m_model->displayPopMenu())
            showPopMenu(event->globalPosition().toPoint());
        event->accept();
        return;
    }
    QTableView::mouseReleaseEvent(event);
}
