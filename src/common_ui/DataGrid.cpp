/*
 * Table widget bound to a RecordSet model, with a footer row of summaries and a navigator bar of
 * tool buttons below the view. The record set decides the current row. A row change in the view
 * goes through requestRowChange, which asks the set to move. syncViewToRecords moves the view back
 * after the set's currentRowChanged, a model reset or a refused move. m_syncing keeps these two
 * paths from triggering each other. setup() stores its options, and setRecordSet reapplies them to
 * each new set. saveLayout and loadLayout store column order, widths, visibility and the current
 * autoid in an ini file, keyed by 1-based visual position.
 */
#include "DataGrid.h"

#include "Dialogs.h"
#include "IniFile.h"
#include "RecordSet.h"
#include "WindowState.h"

#include <QAbstractItemDelegate>
#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLocale>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>
#include <QSettings>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>
#include <functional>

namespace {
// Stored names of the layout file and of the saved-layout mark.
constexpr auto LayoutIndexKey = "_index";     // + position: caption of the column there
// Keys are the layout prefix plus this name plus the visual position, e.g. "grid1_view1_visible1"
// for a grid "grid1" with view "view1".
constexpr auto LayoutVisibleKey = "_visible"; // + position: whether that column is visible
// Written only when the set has an autoid field; loadLayout finds the row with that value again.
constexpr auto LayoutAutoIdKey = "_autoid";   // + view number: "autoid" of the current row
constexpr auto AutoIdField = "autoid";
// Organisation name of the QSettings store where saveLayout records that a layout has been saved
// once.
constexpr auto MarkOrganisation = "qvsoft";
constexpr auto MarkFirstKey = "first";
// The only table view of a grid is view number 0.
constexpr int ViewNumber = 0;

// Used both as the header's minimum section size and as the floor in clampedWidth.
constexpr int MinColumnWidth = 16;
// The "0" is the digit placeholder formatSummaryValue replaces, so 25 rows show as "共25条".
const QString CountFormat = QStringLiteral("共0条");
const QString DeleteQuestion = QStringLiteral("删除记录吗?");

QString key(const char* name)
{
    return QString::fromLatin1(name);
}

// Nearest integer, halves to the even neighbour.
int roundHalfEven(double x)
{
    const double lower = std::floor(x);
    const double diff = x - lower;
    if (diff > 0.5)
        return int(lower) + 1;
    if (diff < 0.5)
        return int(lower);
    // Exact halves go to the even integer: 2.5 gives 2 and 3.5 gives 4.
    return std::fmod(lower, 2.0) == 0.0 ? int(lower) : int(lower) + 1;
}

int clampedWidth(int width, int screenWidth)
{
    // A column wider than 70% of the screen shrinks to 40% of it. On a 1920-pixel screen, 1400
    // exceeds 1344 and becomes 768. Widths below 16 are raised to 16; a screen width of 0 skips
    // the cap.
    if (screenWidth > 0 && double(width) > 0.7 * screenWidth)
        return roundHalfEven(0.4 * screenWidth);
    return std::max(width, MinColumnWidth);
}
} // namespace

// The table view with the hooks the grid needs: the row change request goes
// to the grid (which may refuse it), and an open editor can be committed
// before a navigator command runs.
class GridTableView final : public QTableView
{
public:
    using QTableView::QTableView;

    std::function<bool(int)> rowChangeRequested;

    void commitOpenEditor()
    {
        // Only acts when the view is in its editing state and the current cell has a widget. The
        // data is committed before closing, so the command that follows reads the edited value.
        if (QWidget* editor = indexWidget(currentIndex()); editor && state() == EditingState) {
            commitData(editor);
            closeEditor(editor, QAbstractItemDelegate::NoHint);
        }
    }

protected:
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override
    {
        QTableView::currentChanged(current, previous); // commits the editor of the cell left
        // Only a move to a different row asks the grid. Column moves within a row, and moves to an
        // invalid index, do not.
        if (current.isValid() && current.row() != previous.row() && rowChangeRequested)
            rowChangeRequested(current.row());
    }
};

// The footer row: the summaries of the grid drawn under their columns,
// following the view's column positions and horizontal scrolling.
class GridFooter final : public QWidget
{
public:
    explicit GridFooter(DataGrid* grid) : QWidget(grid), m_grid(grid) {}

    QSize sizeHint() const override { return {100, fontMetrics().height() + 8}; }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), palette().window());
        p.setPen(palette().color(QPalette::Mid));
        p.drawLine(0, 0, width(), 0);
        const QTableView* view = m_grid->view();
        const QHeaderView* header = view->horizontalHeader();
        const QHeaderView* indicator = view->verticalHeader();
        // Section positions are relative to the view's viewport, so the frame and the row
        // indicator's width are added. The clip keeps text from painting over the indicator area.
        const int left = view->frameWidth() + (indicator->isHidden() ? 0 : indicator->width());
        p.setPen(palette().color(QPalette::WindowText));
        p.setClipRect(left, 0, width() - left, height());
        for (int logical = 0; logical < header->count(); ++logical) {
            if (header->isSectionHidden(logical))
                continue;
            // sectionViewportPosition already follows moved columns and horizontal scrolling,
            // which is why the header signals connected in the constructor only need a repaint.
            const QRect cell(left + header->sectionViewportPosition(logical), 0, header->sectionSize(logical),
                             height());
            const QString text = m_grid->footerText(logical);
            if (text.isEmpty())
                continue;
            const QRect inner = cell.adjusted(3, 1, -3, 0);
            p.drawText(inner, Qt::AlignLeft | Qt::AlignVCenter,
                       fontMetrics().elidedText(text, Qt::ElideRight, inner.width()));
        }
    }

private:
    DataGrid* m_grid;
};

// Finds the first run of "0"/"#" digits, optionally with "," and one ".", and formats the value
// into it. Text before and after the run is kept. "#,##0.00元" with 1234.5 gives "1,234.50元". A
// format with no digit character gets the number appended in 'g' form with 15 significant digits.
QString formatSummaryValue(const QString& format, double value)
{
    auto isDigit = [](QChar c) { return c == QLatin1Char('0') || c == QLatin1Char('#'); };
    int start = 0;
    while (start < format.size() && !isDigit(format.at(start)))
        ++start;
    if (start == format.size())
        return format + QString::number(value, 'g', 15);
    int end = start;
    int decimals = 0;
    bool afterPoint = false;
    bool grouped = false;
    while (end < format.size()) {
        const QChar c = format.at(end);
        // A "." counts as the decimal point only when a digit follows it. Otherwise it ends the
        // run and stays as literal text.
        if (c == QLatin1Char('.') && !afterPoint && end + 1 < format.size() && isDigit(format.at(end + 1)))
            afterPoint = true;
        else if (isDigit(c))
            decimals += afterPoint ? 1 : 0;
        else if (c == QLatin1Char(',') && !afterPoint)
            grouped = true;
        else
            break;
        ++end;
    }
    // A comma in the pattern asks for thousands separators, written as ",".
    QLocale english(QLocale::English);
    english.setNumberOptions(grouped ? QLocale::DefaultNumberOptions : QLocale::OmitGroupSeparator);
    // An English locale keeps "." as the decimal mark and "," as the group separator whatever the
    // user's locale is.
    return format.left(start) + english.toString(value, 'f', decimals) + format.mid(end);
}

DataGrid::DataGrid(const QString& gridName, const QString& viewName, QWidget* parent)
    : QWidget(parent), m_view(new GridTableView(this)), m_footer(new GridFooter(this))
{
    setObjectName(gridName);
    m_view->setObjectName(viewName);
    // The view's current-row change is routed through the grid, so the record set decides the
    // current row.
    m_view->rowChangeRequested = [this](int row) { return requestRowChange(row); };
    m_view->setWordWrap(false);
    m_view->horizontalHeader()->setMinimumSectionSize(MinColumnWidth);
    m_view->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    m_view->horizontalHeader()->setSectionsMovable(true);
    m_view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_view->verticalHeader()->setDefaultAlignment(Qt::AlignCenter);
    // Cells stay read-only until setup() chooses edit triggers.
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_view, 1);
    layout->addWidget(m_footer);
    // Must run before the navigator is added to the layout and before updateNavigator, which looks
    // up the buttons it creates.
    buildNavigator();
    layout->addWidget(m_navigator);

    // Column resizes, moves, header geometry changes and horizontal scrolling all change where
    // footer texts belong, so each one repaints the footer.
    auto repaintFooter = [this] { m_footer->update(); };
    QHeaderView* header = m_view->horizontalHeader();
    connect(header, &QHeaderView::sectionResized, m_footer, repaintFooter);
    connect(header, &QHeaderView::sectionMoved, m_footer, repaintFooter);
    connect(header, &QHeaderView::geometriesChanged, m_footer, repaintFooter);
    connect(m_view->horizontalScrollBar(), &QScrollBar::valueChanged, m_footer, repaintFooter);
    updateNavigator();
}

DataGrid::~DataGrid() = default;

QTableView* DataGrid::view() const
{
    return m_view;
}

void DataGrid::setRecordSet(RecordSet* records)
{
    // Drops the old set's connections first, so signals from a previous set no longer update this
    // grid.
    for (const auto& c : std::as_const(m_recordConnections))
        disconnect(c);
    m_recordConnections.clear();
    // Stored widths belong to the old set's columns, so they are dropped before the new columns
    // arrive.
    m_hiddenWidths.clear();
    m_records = records;
    m_view->setModel(records);
    if (records) {
        auto changed = [this] {
            m_footer->update();
            updateNavigator();
        };
        m_recordConnections = {
            connect(records, &QAbstractItemModel::dataChanged, this, changed),
            connect(records, &QAbstractItemModel::rowsInserted, this, changed),
            connect(records, &QAbstractItemModel::rowsRemoved, this, changed),
            connect(records, &QAbstractItemModel::layoutChanged, this, changed),
            connect(records, &QAbstractItemModel::modelReset, this, changed),
            connect(records, &RecordSet::stateChanged, this, changed),
            connect(records, &RecordSet::currentRowChanged, this,
                    [this] {
                        // Moves the view's current cell to the set's new row, then refreshes the
                        // button states.
                        syncViewToRecords();
                        updateNavigator();
                    }),
            connect(records, &QAbstractItemModel::modelReset, this, &DataGrid::syncViewToRecords),
            // The view lets go of a destroyed model by itself.
            connect(records, &QObject::destroyed, this,
                    [this] {
                        // Clears the pointer so later calls see no set instead of a destroyed one.
                        m_records = nullptr;
                        m_recordConnections.clear();
                        updateNavigator();
                    }),
        };
        // Automatic count footers refer to the old set's column names. They are removed, and
        // setup() below can add one for the new columns.
        m_summaries.removeIf([](const Summary& s) { return s.automatic; });
        if (m_setUp)
            setup(m_options);
        // Puts the view's current cell on the set's current row right away, without waiting for a
        // signal from the set.
        syncViewToRecords();
    }
    updateNavigator();
    m_footer->update();
}

void DataGrid::setup(const GridOptions& options)
{
    m_options = options;
    m_setUp = true;
    QHeaderView* header = m_view->horizontalHeader();

    // Editing and deleting confirmation come with openForEditing(); set-up only decides whether cells edit.
    m_view->setEditTriggers(options.readOnly
                                ? QAbstractItemView::NoEditTriggers
                                : QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked |
                                      QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    m_footer->setVisible(options.footer);
    m_view->verticalHeader()->setVisible(options.indicatorWidth != 0);
    // A negative indicatorWidth still shows the indicator, at 1 pixel wide; only 0 hides it.
    if (options.indicatorWidth != 0)
        m_view->verticalHeader()->setFixedWidth(std::max(options.indicatorWidth, 1));
    // Rows keep one line whatever cellAutoHeight says.
    m_view->setWordWrap(false);

    m_view->setSelectionBehavior(options.cellSelect ? QAbstractItemView::SelectItems
                                                    : QAbstractItemView::SelectRows);
    m_view->setSelectionMode(options.multiSelect || options.cellMultiSelect
                                 ? QAbstractItemView::ExtendedSelection
                                 : QAbstractItemView::SingleSelection);
    m_navigator->setVisible(options.navigator);
    updateNavigator();

    // Enabling sorting sorts at once by the indicator; no column is sorted until the user asks.
    header->setSortIndicator(-1, Qt::AscendingOrder);
    m_view->setSortingEnabled(options.sorting);
    header->setMinimumSectionSize(MinColumnWidth);
    header->setDefaultAlignment(Qt::AlignCenter);
    for (int logical = 0; logical < header->count(); ++logical) {
        if (options.maxColumnWidth > 0 && columnWidth(logical) > options.maxColumnWidth)
            setColumnWidth(logical, options.maxColumnWidth);
    }
    // A count footer is only added when no summary exists, so an explicit addFooterSummary is
    // never doubled.
    if (options.addCountFooter && m_summaries.isEmpty())
        addAutomaticCountFooter();
    // Applied after the maxColumnWidth cap, so the screen-based limit and the 16-pixel floor
    // always have the final word.
    clampColumnWidths();
    m_footer->update();
}

void DataGrid::openForEditing()
{
    m_openForEditing = true;
    updateNavigator();
}

void DataGrid::setDeleteQuestion(std::function<QString()> question)
{
    m_deleteQuestion = std::move(question);
}

void DataGrid::addAutomaticCountFooter()
{
    if (!m_records)
        return;
    const QHeaderView* header = m_view->horizontalHeader();
    // Goes in visual order, so the count lands under the leftmost column the user sees. A grid
    // with every column hidden gets no count.
    for (int visual = 0; visual < header->count(); ++visual) {
        const int logical = header->logicalIndex(visual);
        if (!header->isSectionHidden(logical)) {
            m_summaries.append({SummaryKind::Count, m_records->fields().at(logical).name, CountFormat, true});
            return;
        }
    }
}

void DataGrid::addFooterSummary(SummaryKind kind, const QString& columnName, const QString& format)
{
    // An explicit summary replaces any automatic count instead of being added next to it.
    m_summaries.removeIf([](const Summary& s) { return s.automatic; });
    m_summaries.append({kind, columnName, format, false});
    m_footer->update();
}

QString DataGrid::summaryText(const Summary& summary) const
{
    if (!m_records)
        return {};
    // A Count shows the set's row count. A Sum of a column findColumn cannot match shows 0.
    double value = m_records->rowCount();
    if (summary.kind == SummaryKind::Sum) {
        const int column = findColumn(summary.columnName);
        value = column >= 0 ? m_records->sum(m_records->fields().at(column).name).toDouble() : 0.0;
    }
    return formatSummaryValue(summary.format, value);
}

QString DataGrid::footerText(int logicalColumn) const
{
    QStringList texts;
    for (const Summary& s : m_summaries)
        if (findColumn(s.columnName) == logicalColumn && logicalColumn >= 0)
            texts << summaryText(s);
    return texts.join(QLatin1Char(' '));
}

int DataGrid::findColumn(const QString& name) const
{
    if (!m_records)
        return -1;
    const QString wanted = name.trimmed().toLower();
    const QList<RecordField>& fields = m_records->fields();
    for (int i = 0; i < fields.size(); ++i) {
        // The first field whose trimmed, lower-cased caption or name matches wins, so a caption
        // that equals another field's name hides that field.
        if (fields.at(i).caption.trimmed().toLower() == wanted ||
            fields.at(i).name.trimmed().toLower() == wanted)
            return i;
    }
    return -1;
}

int DataGrid::screenWidthOr(int screenWidth) const
{
    if (screenWidth > 0)
        return screenWidth;
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry().width() : 0;
}

void DataGrid::clampColumnWidths(int screenWidth)
{
    const int width = screenWidthOr(screenWidth);
    for (int logical = 0; logical < m_view->horizontalHeader()->count(); ++logical) {
        const int current = columnWidth(logical);
        const int clamped = clampedWidth(current, width);
        if (clamped != current)
            setColumnWidth(logical, clamped);
    }
}

int DataGrid::columnWidth(int logicalColumn) const
{
    // A hidden column reports the width stored when it was hidden. Without one, it reports the
    // header's default width rather than the 0 the view would give.
    if (m_view->isColumnHidden(logicalColumn))
        return m_hiddenWidths.value(logicalColumn, m_view->horizontalHeader()->defaultSectionSize());
    return m_view->columnWidth(logicalColumn);
}

void DataGrid::setColumnWidth(int logicalColumn, int width)
{
    // A width set while a column is hidden is stored and applied when setColumnHidden shows it
    // again.
    if (m_view->isColumnHidden(logicalColumn))
        m_hiddenWidths.insert(logicalColumn, width);
    else
        m_view->setColumnWidth(logicalColumn, width);
}

void DataGrid::setColumnHidden(int logicalColumn, bool hidden)
{
    // Repeated calls with the same state return early, so the stored width is not overwritten by
    // the hidden column's width.
    if (hidden == m_view->isColumnHidden(logicalColumn))
        return;
    if (hidden) {
        m_hiddenWidths.insert(logicalColumn, m_view->columnWidth(logicalColumn));
        m_view->setColumnHidden(logicalColumn, true);
    } else {
        m_view->setColumnHidden(logicalColumn, false);
        m_view->setColumnWidth(logicalColumn, m_hiddenWidths.take(logicalColumn));
    }
}

QString DataGrid::layoutPrefix() const
{
    // Grid and view object names together, e.g. "grid1_view1", so two grids in one window keep
    // separate keys.
    return objectName() + QLatin1Char('_') + m_view->objectName();
}

QString DataGrid::topLevelName() const
{
    const QWidget* top = this;
    while (top->parentWidget())
        top = top->parentWidget();
    return top->objectName();
}

bool DataGrid::saveLayout(const QString& file, const QString& section, const QString& suffix)
{
    if (!m_records)
        return false;
    IniFile ini(file.isEmpty() ? defaultWindowStateFile() : file);
    // Without a section, the top-level window's object name is used. The suffix lets one window
    // keep several layouts.
    const QString sec = (section.isEmpty() ? topLevelName() : section) + suffix;
    const QString g = layoutPrefix();
    const QHeaderView* header = m_view->horizontalHeader();
    for (int visual = 0; visual < header->count(); ++visual) {
        const int logical = header->logicalIndex(visual);
        // Visual positions are stored 1-based. The width key is the prefix plus the number alone,
        // e.g. "grid1_view11" for the first position.
        const QString k = QString::number(visual + 1);
        ini.writeString(sec, g + key(LayoutIndexKey) + k, m_records->fields().at(logical).caption);
        // Goes through columnWidth, so a hidden column saves its stored width rather than 0.
        ini.writeInteger(sec, g + k, columnWidth(logical));
        ini.writeBool(sec, g + key(LayoutVisibleKey) + k, !m_view->isColumnHidden(logical));
    }
    if (m_records && m_records->fieldIndex(key(AutoIdField)) >= 0) {
        ini.writeString(sec, g + key(LayoutAutoIdKey) + QString::number(ViewNumber),
                        m_records->currentValues().value(key(AutoIdField)).toString());
    }
    // The QSettings mark below is only written after the ini file saved.
    if (!ini.save())
        return false;

    // The mark is kept per executable name, under top-level window / grid name [/ suffix], with
    // "first" set to false.
    const QString appName = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
    QSettings mark(QSettings::NativeFormat, QSettings::UserScope, key(MarkOrganisation), appName);
    QStringList group{topLevelName(), objectName()};
    if (!suffix.isEmpty())
        group << suffix;
    mark.beginGroup(group.join(QLatin1Char('/')));
    mark.setValue(key(MarkFirstKey), false);
    mark.endGroup();
    mark.sync();
    return true;
}

void DataGrid::loadLayout(bool restoreVisible, const QString& file, const QString& section,
                          const QString& suffix)
{
    if (!m_records)
        return;
    const IniFile ini(file.isEmpty() ? defaultWindowStateFile() : file);
    const QString sec = (section.isEmpty() ? topLevelName() : section) + suffix;
    const QString g = layoutPrefix();
    const int screenWidth = screenWidthOr(0);
    QHeaderView* header = m_view->horizontalHeader();
    // Slots are filled left to right. Each stored caption's column is moved into the current slot,
    // so later moves never disturb earlier slots. A caption that no longer matches a column leaves
    // its slot as it is.
    for (int visual = 0; visual < header->count(); ++visual) {
        const QString k = QString::number(visual + 1);
        // With no stored caption, the caption already at this slot is used, so that slot keeps its
        // column.
        const QString caption = ini.readString(sec, g + key(LayoutIndexKey) + k,
                                               m_records->fields().at(header->logicalIndex(visual)).caption);
        const int column = findColumn(caption);
        if (column < 0)
            continue;
        header->moveSection(header->visualIndex(column), visual);
        // Stored nonsense (negative, huge) is brought into range at once.
        setColumnWidth(column,
                       clampedWidth(ini.readInteger(sec, g + k, columnWidth(column) + 1), screenWidth));
        // Visibility is restored only when asked. Otherwise the columns keep their current hidden
        // state.
        if (restoreVisible) {
            const bool visible =
                ini.readBool(sec, g + key(LayoutVisibleKey) + k, !m_view->isColumnHidden(column));
            setColumnHidden(column, !visible);
        }
    }

    // The autoid row is looked for only in an open set. A row the set refuses to move to leaves
    // the current row where it is.
    if (m_records->isOpen() && m_records->fieldIndex(key(AutoIdField)) >= 0) {
        const QString autoId = ini.readString(sec, g + key(LayoutAutoIdKey) + QString::number(ViewNumber));
        for (int row = 0; !autoId.isEmpty() && row < m_records->rowCount(); ++row) {
            if (m_records->rowAt(row).value(key(AutoIdField)).toString() == autoId) {
                Ui::guarded(this, [&] { m_records->setCurrentRow(row); });
                break;
            }
        }
    }

    // Bring the current row into sight; in a row multi-select view it is also selected.
    if (m_records->currentRow() >= 0) {
        // Only in row multi-select mode with nothing selected yet. Other modes only scroll.
        if (!m_view->selectionModel()->hasSelection() && m_options.multiSelect && !m_options.cellSelect)
            m_view->selectRow(m_records->currentRow());
        m_view->scrollTo(m_view->currentIndex());
    }
    if (m_view->isVisible() && m_view->focusPolicy() != Qt::NoFocus)
        m_view->setFocus();
    // Clamps once more, because columns shown again may carry widths that no longer fit the
    // screen.
    clampColumnWidths();
}

void DataGrid::setColumnEditor(const QString& field, QAbstractItemDelegate* delegate)
{
    if (!m_records)
        return;
    // The field is found by its name through fieldIndex, not by caption as in findColumn.
    const int column = m_records->fieldIndex(field);
    if (column < 0)
        return;
    // A parentless delegate becomes the grid's child, so it is deleted with the grid. One that
    // already has a parent is left to its owner.
    if (delegate && !delegate->parent())
        delegate->setParent(this);
    m_view->setItemDelegateForColumn(column, delegate);
}

void DataGrid::buildNavigator()
{
    m_navigator = new QWidget(this);
    auto* bar = new QHBoxLayout(m_navigator);
    bar->setContentsMargins(2, 2, 2, 2);
    bar->setSpacing(1);
    struct ButtonText
    {
        NavigatorButton button;
        const char* text;
        QString tip;
    };
    const ButtonText buttons[] = {
        {NavigatorButton::First, "|◀", QStringLiteral("首记录")},
        {NavigatorButton::Prior, "◀", QStringLiteral("上一条")},
        {NavigatorButton::Next, "▶", QStringLiteral("下一条")},
        {NavigatorButton::Last, "▶|", QStringLiteral("末记录")},
        {NavigatorButton::Append, "+", QStringLiteral("新增")},
        {NavigatorButton::Delete, "−", QStringLiteral("删除")},
        {NavigatorButton::Post, "✓", QStringLiteral("保存")},
        {NavigatorButton::Cancel, "✕", QStringLiteral("取消")},
    };
    for (const ButtonText& b : buttons) {
        auto* button = new QToolButton(m_navigator);
        button->setText(QString::fromUtf8(b.text));
        button->setToolTip(b.tip);
        button->setAutoRaise(true);
        button->setFocusPolicy(Qt::NoFocus); // a click must not take the focus from an open cell editor
        const NavigatorButton which = b.button;
        connect(button, &QToolButton::clicked, this, [this, which] { runNavigator(which); });
        bar->addWidget(button);
        // Stored by the enum's integer value, which navigatorButton uses to find each button
        // again.
        m_buttons.insert(int(b.button), button);
    }
    bar->addStretch(1);
}

QToolButton* DataGrid::navigatorButton(NavigatorButton button) const
{
    return m_buttons.value(int(button));
}

void DataGrid::updateNavigator()
{
    const bool open = m_records && m_records->isOpen();
    const int row = m_records ? m_records->currentRow() : -1;
    const int last = m_records ? m_records->rowCount() - 1 : -1;
    const bool editing = m_records && m_records->isEditing();
    auto set = [this](NavigatorButton b, bool enabled, bool visible = true) {
        QToolButton* button = navigatorButton(b);
        button->setEnabled(enabled);
        button->setVisible(visible);
    };
    set(NavigatorButton::First, row > 0);
    set(NavigatorButton::Prior, row > 0);
    set(NavigatorButton::Next, row >= 0 && row < last);
    set(NavigatorButton::Last, row >= 0 && row < last);
    set(NavigatorButton::Append, open && (!m_appendAllowed || m_appendAllowed()), m_openForEditing);
    set(NavigatorButton::Delete, row >= 0, m_openForEditing);
    set(NavigatorButton::Post, editing, m_openForEditing);
    set(NavigatorButton::Cancel, editing, m_openForEditing);
}

void DataGrid::setAppendAllowed(std::function<bool()> allowed)
{
    m_appendAllowed = std::move(allowed);
    updateNavigator();
}

// Returns whether the command ran and reported success. Commands run through Ui::guarded, which
// stores their result in done. Cancel is not guarded and always counts as done.
bool DataGrid::runNavigator(NavigatorButton button)
{
    if (!m_records)
        return false;
    // An open cell editor is committed first, so Post saves the value being typed and a move does
    // not lose it.
    m_view->commitOpenEditor();
    RecordSet& records = *m_records;
    const int last = records.rowCount() - 1;
    bool done = false;
    auto run = [&](const std::function<bool()>& command) {
        return Ui::guarded(this, [&] { done = command(); });
    };
    switch (button) {
    case NavigatorButton::First:
        run([&] { return records.setCurrentRow(0); });
        break;
    case NavigatorButton::Prior:
        run([&] { return records.setCurrentRow(records.currentRow() - 1); });
        break;
    case NavigatorButton::Next:
        run([&] { return records.setCurrentRow(records.currentRow() + 1); });
        break;
    case NavigatorButton::Last:
        // last is read before the switch; on an empty set it is -1, which goes to setCurrentRow
        // unchanged.
        run([&] { return records.setCurrentRow(last); });
        break;
    case NavigatorButton::Append:
        if (m_openForEditing)
            run([&] { return records.append(); });
        break;
    case NavigatorButton::Delete: {
        if (!m_openForEditing || records.currentRow() < 0)
            break;
        QString question;
        // When a delete-question callback is set and Ui::guarded returns false for it, the delete
        // stops without asking. An empty question falls back to "删除记录吗?".
        if (m_deleteQuestion && !Ui::guarded(this, [&] { question = m_deleteQuestion(); }))
            break;
        if (Ui::confirm(question.isEmpty() ? DeleteQuestion : question, this))
            run([&] { return records.removeCurrent(); });
        break;
    }
    case NavigatorButton::Post:
        run([&] { return records.post(); });
        break;
    case NavigatorButton::Cancel:
        records.cancel();
        done = true;
        break;
    }
    // Runs after every command, including refused ones, so the button states always match the set.
    updateNavigator();
    return done;
}

bool DataGrid::requestRowChange(int row)
{
    // Returns true without asking the set while syncViewToRecords is moving the view, when there
    // is no set, or when the row is already current.
    if (m_syncing || !m_records || row == m_records->currentRow())
        return true;
    bool moved = false;
    Ui::guarded(this, [&] { moved = m_records->setCurrentRow(row); });
    // On a refused move the view is put back on the set's current row, so view and set never show
    // different rows.
    if (!moved)
        syncViewToRecords(); // the set stays where it was, and so does the view
    return moved;
}

void DataGrid::syncViewToRecords()
{
    if (!m_records || m_syncing)
        return;
    // Guards against re-entry. Setting the view's current index below fires currentChanged, and
    // requestRowChange must not send that move back to the set.
    m_syncing = true;
    const int row = m_records->currentRow();
    const QModelIndex current = m_view->currentIndex();
    if (row < 0) {
        // A set with no current row leaves the view with no current cell.
        m_view->selectionModel()->clearCurrentIndex();
    } else if (!current.isValid() || current.row() != row) {
        // Keeps the column the user was in. With no current cell it takes the leftmost visible
        // column in visual order; with every column hidden, the view is not moved.
        int column = current.isValid() ? current.column() : -1;
        if (column < 0) {
            const QHeaderView* header = m_view->horizontalHeader();
            for (int visual = 0; visual < header->count() && column < 0; ++visual)
                if (!header->isSectionHidden(header->logicalIndex(visual)))
                    column = header->logicalIndex(visual);
        }
        if (column >= 0)
            m_view->setCurrentIndex(m_records->index(row, column));
    }
    m_syncing = false;
}
