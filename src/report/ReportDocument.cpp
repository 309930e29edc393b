#include "ReportDocument.h"

#include "ReportImages.h"
#include "ReportLimits.h"
#include "ReportMarkup.h"

#include <QAbstractTextDocumentLayout>
#include <QDate>
#include <QFileInfo>
#include <QMap>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QSet>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>
#include <cmath>
#include <kainjow/mustache.hpp>

namespace mst = kainjow::mustache;

namespace Reports {

namespace {
// Names of the values the layer adds to every report's data.
constexpr char16_t RowsName[] = u"rows";
constexpr char16_t CountName[] = u"count";
constexpr char16_t IndexName[] = u"index";
constexpr char16_t WeekdayName[] = u"weekday";
constexpr char16_t ByProjectName[] = u"by_project";
constexpr char16_t ByDayName[] = u"by_day";
constexpr char16_t PeopleName[] = u"people";
constexpr char16_t ItemsName[] = u"items";
constexpr char16_t HoursName[] = u"hours";
constexpr char16_t TotalHoursName[] = u"total_hours";
constexpr char16_t WeekName[] = u"week";
constexpr char16_t ColumnsName[] = u"columns";
constexpr char16_t NameName[] = u"name";
constexpr char16_t CellsName[] = u"cells";
constexpr char16_t TotalsName[] = u"totals";
constexpr char16_t TotalName[] = u"total";
constexpr char16_t PageName[] = u"page";
constexpr char16_t PagesName[] = u"pages";
constexpr char16_t DaysName[] = u"days";

QString n(const char16_t* s)
{
    return QString::fromUtf16(s);
}
std::string u8(const QString& s)
{
    return s.toStdString();
}

QString hoursText(double h)
{
    return QString::number(std::round(h * 100) / 100, 'g', 12);
}

QString valueText(const QVariant& v)
{
    if (!v.isValid() || v.isNull())
        return QString();
    switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return QString::number(v.toDouble(), 'g', 12);
    case QMetaType::QDate:
        return v.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    case QMetaType::QDateTime:
        return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    default:
        return v.toString();
    }
}

QString weekdayText(const QString& day)
{
    static const char16_t* const names[] = {u"星期一", u"星期二", u"星期三", u"星期四",
                                            u"星期五", u"星期六", u"星期日"};
    const QDate d = QDate::fromString(day.left(10), QStringLiteral("yyyy-MM-dd"));
    return d.isValid() ? n(names[d.dayOfWeek() - 1]) : QString();
}

// Field names every row offers to a template.
QStringList rowNames(const ReportData& data)
{
    QStringList names = data.fields;
    if (!data.rows.isEmpty())
        names += data.rows.first().keys();
    names += data.captions.keys();
    for (const QString& f :
         {data.sections.day, data.sections.hours, data.sections.project, data.sections.person})
        if (!f.isEmpty())
            names << f;
    names << n(WeekdayName) << n(IndexName);
    names.removeDuplicates();
    return names;
}
} // namespace

QStringList templateNames(const ReportData& data)
{
    const QStringList row = rowNames(data);
    QStringList paths;
    const auto addRow = [&](const QString& prefix) {
        for (const QString& f : row)
            paths << prefix + f;
    };
    addRow(QString());
    paths += data.values.keys();
    paths << n(CountName) << n(TotalHoursName) << n(RowsName);
    addRow(n(RowsName) + QLatin1Char('/'));
    const ReportData::SectionFields& key = data.sections;
    for (const char16_t* group : {ByProjectName, ByDayName, PeopleName}) {
        const QString g = n(group) + QLatin1Char('/');
        paths << n(group) << g + n(ItemsName) << g + n(HoursName) << g + n(CountName) << g + key.project
              << g + key.day << g + n(WeekdayName) << g + key.person;
        addRow(g + n(ItemsName) + QLatin1Char('/'));
    }
    const QString days = n(PeopleName) + QLatin1Char('/') + n(DaysName);
    paths << days << days + QLatin1Char('/') + key.day << days + QLatin1Char('/') + n(WeekdayName)
          << days + QLatin1Char('/') + n(HoursName) << days + QLatin1Char('/') + n(ItemsName);
    addRow(days + QLatin1Char('/') + n(ItemsName) + QLatin1Char('/'));
    const QString w = n(WeekName) + QLatin1Char('/');
    paths << n(WeekName) << w + n(ColumnsName) << w + n(ColumnsName) + QLatin1Char('/') + n(NameName)
          << w + n(RowsName) << w + n(RowsName) + QLatin1Char('/') + key.project
          << w + n(RowsName) + QLatin1Char('/') + n(CellsName)
          << w + n(RowsName) + QLatin1Char('/') + n(CellsName) + QLatin1Char('/') + n(HoursName)
          << w + n(RowsName) + QLatin1Char('/') + n(TotalName) << w + n(TotalsName)
          << w + n(TotalsName) + QLatin1Char('/') + n(HoursName) << w + n(TotalName);
    paths.removeIf(
        [](const QString& p) { return p.endsWith(QLatin1Char('/')); }); // a section field not named
    paths.removeDuplicates();
    return paths;
}

namespace {
struct Tag
{
    QChar kind; // '#', '^', '/', '&', '{', '!' or 0 for a variable
    QString name;
    qsizetype start;
};

// How many entries a list the template may repeat over holds at most, all its
// parents' entries together: the week grid's fixed days, or one per data row
// (every group, and the items of all groups, are at most one per row). 0: no list.
double listEntries(const QString& path, qsizetype rows)
{
    const QString last = path.section(QLatin1Char('/'), -1);
    const double perRow = double(std::max<qsizetype>(rows, 1));
    if (path == n(WeekName))
        return 0;
    if (last == QStringView(ColumnsName) || last == QStringView(TotalsName))
        return 7;
    if (last == QStringView(CellsName))
        return 7 * perRow;
    for (const char16_t* list : {RowsName, ByProjectName, ByDayName, PeopleName, ItemsName, DaysName})
        if (last == QStringView(list))
            return perRow;
    return 0;
}

// Checks a template text's tags. `rows` is the number of data rows: the work
// of expanding the text (its tags and text, times how often each section
// repeats) is bounded, so a template cannot make the rendering run on for ever.
void checkText(const QString& text, int firstLine, const QSet<QString>& names, const QString& file,
               qsizetype rows = 0)
{
    const auto fail = [&](qsizetype at, const QString& what) {
        const auto [line, column] = textPosition(text, at, firstLine);
        throw TemplateError(file, line, column, what);
    };
    struct Open
    {
        QString name;
        QString scope;
        qsizetype start;
        double repeats; // how often the section's inside is expanded
        double reached; // how often the section's start is reached
    };
    QList<Open> stack;
    double work = 0;
    qsizetype textFrom = 0;
    const auto repeats = [&] { return stack.isEmpty() ? 1.0 : stack.last().repeats; };
    // One unit per tag and per 32 characters of text, times its repeats.
    const auto addWork = [&](qsizetype at, qsizetype upTo) {
        work += repeats() * (1 + double(upTo - textFrom) / 32);
        textFrom = upTo;
        if (work > MaxRenderWork)
            fail(at, QStringLiteral("模板展开的工作量太大(区段重复超过 %1 次),已放弃。请减少区段的重复或嵌套")
                         .arg(MaxRenderWork, 0, 'f', 0));
    };
    // How many sections of each name are open: a section inside one of its own
    // name repeats the whole of it for every row, which grows exponentially with the depth.
    QHash<QString, int> openNames;
    const auto resolve = [&](const QString& name) -> QString {
        // The scope where the name's first part is found, innermost first.
        const QString first = name.section(QLatin1Char('.'), 0, 0);
        for (qsizetype i = stack.size() - 1; i >= -1; --i) {
            const QString scope = i >= 0 ? stack[i].scope : QString();
            if (names.contains(scope + first)) {
                QString path = scope + first;
                const QStringList rest = name.split(QLatin1Char('.')).mid(1);
                for (const QString& part : rest) {
                    if (!names.contains(path + QLatin1Char('/') + part))
                        return QString();
                    path += QLatin1Char('/') + part;
                }
                return path;
            }
        }
        return QString();
    };
    qsizetype at = 0;
    while (true) {
        const qsizetype open = text.indexOf(QStringLiteral("{{"), at);
        if (open < 0)
            break;
        const bool triple = text.mid(open, 3) == QStringLiteral("{{{");
        const QString closer = triple ? QStringLiteral("}}}") : QStringLiteral("}}");
        const qsizetype close = text.indexOf(closer, open + closer.size());
        const qsizetype nextOpen = text.indexOf(QStringLiteral("{{"), open + 2 + (triple ? 1 : 0));
        if (close < 0 || (nextOpen >= 0 && nextOpen < close))
            fail(open, QStringLiteral("标签没有结束(缺少“%1”)").arg(closer));
        QString inner = text.mid(open + closer.size(), close - open - closer.size()).trimmed();
        QChar kind;
        if (triple)
            kind = QLatin1Char('{');
        else if (!inner.isEmpty() && QStringLiteral("#^/&!>=").contains(inner[0])) {
            kind = inner[0];
            inner = inner.mid(1).trimmed();
        }
        at = close + closer.size();
        addWork(open, at);
        if (kind == QLatin1Char('!'))
            continue;
        if (kind == QLatin1Char('>') || kind == QLatin1Char('='))
            fail(open, QStringLiteral("不支持的标签“%1”").arg(text.mid(open, at - open)));
        if (inner.isEmpty())
            fail(open, QStringLiteral("标签里没有名称"));
        for (const QChar c : inner)
            if (c.isSpace() || c == QLatin1Char('{') || c == QLatin1Char('}'))
                fail(open, QStringLiteral("标签名称“%1”无效").arg(inner));
        if (kind == QLatin1Char('/')) {
            if (stack.isEmpty())
                fail(open, QStringLiteral("区段结束“{{/%1}}”前没有“{{#%1}}”").arg(inner));
            if (stack.last().name != inner)
                fail(open, QStringLiteral("区段“{{#%1}}”应以“{{/%1}}”结束,这里是“{{/%2}}”")
                               .arg(stack.last().name, inner));
            if (--openNames[inner] == 0)
                openNames.remove(inner);
            stack.removeLast();
            continue;
        }
        const bool section = kind == QLatin1Char('#') || kind == QLatin1Char('^');
        if (section) {
            if (stack.size() >= MaxSectionDepth)
                fail(open, QStringLiteral("区段套得太深(最多 %1 层)").arg(MaxSectionDepth));
            if (openNames.contains(inner))
                fail(open, QStringLiteral("区段“{{#%1}}”不能套在同名的区段“{{#%1}}”里").arg(inner));
            ++openNames[inner];
        }
        if (inner == QLatin1String(".")) {
            if (section)
                stack.append(
                    {inner, stack.isEmpty() ? QString() : stack.last().scope, open, repeats(), repeats()});
            continue;
        }
        const QString path = resolve(inner);
        if (path.isEmpty())
            fail(open, QStringLiteral("未知的字段“%1”").arg(inner));
        if (section) {
            const double entries = kind == QLatin1Char('#') ? listEntries(path, rows) : 0;
            double r = repeats();
            // A list inside its parent's entry (a group's items) has its entries
            // spread over the parent's: together they are expanded `entries` times.
            if (entries > 0)
                r = !stack.isEmpty() && path.startsWith(stack.last().scope) ? stack.last().reached * entries
                                                                            : r * entries;
            stack.append({inner, path + QLatin1Char('/'), open, r, repeats()});
        }
    }
    addWork(text.size(), text.size());
    if (!stack.isEmpty())
        fail(stack.last().start,
             QStringLiteral("区段“{{#%1}}”没有结束(缺少“{{/%1}}”)").arg(stack.last().name));
}

QSet<QString> nameSet(const ReportData& data, bool page)
{
    const QStringList list = templateNames(data);
    QSet<QString> names(list.begin(), list.end());
    if (page)
        names << n(PageName) << n(PagesName);
    return names;
}
} // namespace

void checkTemplate(const ReportTemplate& tmpl, const ReportData& data, const QString& file)
{
    const QSet<QString> pageNames = nameSet(data, true);
    // The header and footer lines stand before "body:"; their line numbers are not kept, so they are named.
    try {
        checkText(tmpl.page.header, 0, pageNames, QString());
    } catch (const TemplateError& e) {
        throw TemplateError(file, 0, 0, QStringLiteral("页眉:") + e.what_());
    }
    try {
        checkText(tmpl.page.footer, 0, pageNames, QString());
    } catch (const TemplateError& e) {
        throw TemplateError(file, 0, 0, QStringLiteral("页脚:") + e.what_());
    }
    checkText(tmpl.body, tmpl.bodyLine, nameSet(data, false), file, data.rows.size());
    checkMarkup(tmpl.body, tmpl.bodyLine, file);
}

struct ReportDocument::Context
{
    mst::data root;
};

namespace {
mst::data rowObject(const QVariantMap& row, const QStringList& names, int index, const QString& dayField)
{
    mst::data o{mst::data::type::object};
    for (const QString& f : names)
        o.set(u8(f), u8(valueText(row.value(f))));
    o.set(u8(n(WeekdayName)), u8(weekdayText(row.value(dayField).toString())));
    o.set(u8(n(IndexName)), u8(QString::number(index)));
    return o;
}

struct Group
{
    QString key;
    double hours = 0;
    mst::data items{mst::data::type::list};
    int count = 0;
};

// Groups in order of first appearance, or sorted by key when `sorted`.
class Groups
{
public:
    Group& at(const QString& key)
    {
        auto it = m_index.find(key);
        if (it == m_index.end()) {
            it = m_index.insert(key, m_groups.size());
            m_groups.push_back(Group{key});
        }
        return m_groups[*it];
    }
    std::vector<Group>& all() { return m_groups; }

private:
    QHash<QString, qsizetype> m_index;
    std::vector<Group> m_groups;
};
} // namespace

namespace {
// Everything a template sees: the rows, their groups, totals and the week grid.
mst::data templateContext(const ReportData& data)
{
    const QStringList names = rowNames(data);
    const ReportData::SectionFields& key = data.sections;
    mst::data root{mst::data::type::object};
    mst::data rows{mst::data::type::list};
    Groups byProject, byDay, people;
    QHash<QString, QList<double>> week; // project -> hours Monday..Sunday
    QStringList weekProjects;
    double total = 0;
    int index = 0;
    for (const QVariantMap& row : data.rows) {
        ++index;
        mst::data o = rowObject(row, names, index, key.day);
        const double hours = row.value(key.hours).toDouble();
        const QString day = valueText(row.value(key.day));
        const QString project = valueText(row.value(key.project));
        total += hours;
        for (auto [groups, key] : {std::pair{&byProject, project}, std::pair{&byDay, day},
                                   std::pair{&people, valueText(row.value(key.person))}}) {
            Group& g = groups->at(key);
            g.hours += hours;
            ++g.count;
            g.items.push_back(o);
        }
        const QDate d = QDate::fromString(day.left(10), QStringLiteral("yyyy-MM-dd"));
        if (d.isValid() && row.contains(key.hours)) {
            if (!week.contains(project)) {
                week.insert(project, QList<double>(7, 0.0));
                weekProjects << project;
            }
            week[project][d.dayOfWeek() - 1] += hours;
        }
        rows.push_back(std::move(o));
    }
    // The first row's fields stand at the top level too, for single values
    // every row shares (user, period, day count).
    const QVariantMap first = data.rows.isEmpty() ? QVariantMap() : data.rows.first();
    for (const QString& f : names)
        root.set(u8(f), u8(valueText(first.value(f))));
    if (!data.rows.isEmpty())
        root.set(u8(n(WeekdayName)), u8(weekdayText(first.value(key.day).toString())));
    for (auto it = data.values.constBegin(); it != data.values.constEnd(); ++it)
        root.set(u8(it.key()), u8(valueText(it.value())));
    root.set(u8(n(CountName)), u8(QString::number(data.rows.size())));
    root.set(u8(n(TotalHoursName)), u8(hoursText(total)));
    root.set(u8(n(RowsName)), rows);

    const auto groupList = [&](Groups& groups, const QString& keyName, bool byDay, bool byDayInside) {
        mst::data list{mst::data::type::list};
        for (Group& g : groups.all()) {
            mst::data o{mst::data::type::object};
            o.set(u8(keyName), u8(g.key));
            if (byDay)
                o.set(u8(n(WeekdayName)), u8(weekdayText(g.key)));
            o.set(u8(n(HoursName)), u8(hoursText(g.hours)));
            o.set(u8(n(CountName)), u8(QString::number(g.count)));
            if (byDayInside) {
                // Each person's entries by day.
                Groups days;
                for (const mst::data& item : g.items.list_value()) {
                    const mst::data* day = item.get(u8(key.day));
                    days.at(day && day->is_string() ? QString::fromStdString(day->string_value()) : QString())
                        .items.push_back(item);
                }
                mst::data dayList{mst::data::type::list};
                for (Group& d : days.all()) {
                    mst::data od{mst::data::type::object};
                    od.set(u8(key.day), u8(d.key));
                    od.set(u8(n(WeekdayName)), u8(weekdayText(d.key)));
                    od.set(u8(n(ItemsName)), d.items);
                    dayList.push_back(od);
                }
                o.set(u8(n(DaysName)), dayList);
            }
            o.set(u8(n(ItemsName)), g.items);
            list.push_back(o);
        }
        return list;
    };
    std::sort(byDay.all().begin(), byDay.all().end(),
              [](const Group& a, const Group& b) { return a.key < b.key; });
    root.set(u8(n(ByProjectName)), groupList(byProject, key.project, false, false));
    root.set(u8(n(ByDayName)), groupList(byDay, key.day, true, false));
    root.set(u8(n(PeopleName)), groupList(people, key.person, false, true));

    // The week grid: one row per project, Monday..Sunday, with row and column totals.
    static const char16_t* const dayNames[] = {u"星期一", u"星期二", u"星期三", u"星期四",
                                               u"星期五", u"星期六", u"星期日"};
    mst::data weekData{mst::data::type::object};
    mst::data columns{mst::data::type::list};
    for (const char16_t* d : dayNames)
        columns.push_back(mst::data(u8(n(NameName)), mst::data(u8(n(d)))));
    mst::data weekRows{mst::data::type::list};
    QList<double> columnTotals(7, 0.0);
    double weekTotal = 0;
    for (const QString& p : weekProjects) {
        mst::data r{mst::data::type::object};
        r.set(u8(key.project), u8(p));
        mst::data cells{mst::data::type::list};
        double rowTotal = 0;
        for (int i = 0; i < 7; ++i) {
            const double h = week[p][i];
            cells.push_back(
                mst::data(u8(n(HoursName)), mst::data(h == 0 ? std::string() : u8(hoursText(h)))));
            rowTotal += h;
            columnTotals[i] += h;
        }
        weekTotal += rowTotal;
        r.set(u8(n(CellsName)), cells);
        r.set(u8(n(TotalName)), u8(hoursText(rowTotal)));
        weekRows.push_back(r);
    }
    mst::data totals{mst::data::type::list};
    for (double h : columnTotals)
        totals.push_back(mst::data(u8(n(HoursName)), mst::data(u8(hoursText(h)))));
    weekData.set(u8(n(ColumnsName)), columns);
    weekData.set(u8(n(RowsName)), weekRows);
    weekData.set(u8(n(TotalsName)), totals);
    weekData.set(u8(n(TotalName)), u8(hoursText(weekTotal)));
    root.set(u8(n(WeekName)), weekData);

    return root;
}

QString renderText(const ReportTemplate& tmpl, const mst::data& root, const QString& file,
                   const std::atomic<bool>* cancel = nullptr)
{
    // The checks before rendering leave the engine nothing to refuse; should it
    // still, its own (English) words are not shown.
    const auto engineFault = [&] {
        return TemplateError(file, tmpl.bodyLine, 0, QStringLiteral("模板的标签无法展开,请检查 {{}} 标签"));
    };
    mst::mustache body(u8(tmpl.body));
    if (!body.is_valid())
        throw engineFault();
    // The output is bounded as it grows: the engine hands whole lines over, so
    // the values are counted (and the cancel flag read) as each is escaped.
    std::string out;
    qsizetype values = 0;
    struct TooLong
    {};
    const auto grow = [&](qsizetype more) {
        if (cancel && cancel->load(std::memory_order_relaxed))
            throw RenderCancelled();
        if (qsizetype(out.size()) + values + more > MaxRenderedChars)
            throw TooLong{};
    };
    body.set_custom_escape([&](const std::string& s) {
        std::string escaped = mst::html_escape(s);
        grow(qsizetype(escaped.size()));
        values += qsizetype(escaped.size());
        return escaped;
    });
    try {
        body.render(root, [&](const std::string& part) {
            values = 0; // the values are in this line now
            grow(qsizetype(part.size()));
            out += part;
        });
    } catch (const TooLong&) {
        throw UserError(QStringLiteral("报表太大:展开后超过 %1 MB,已放弃。请缩小查询范围或修改模板")
                            .arg(MaxRenderedChars / (1024 * 1024)));
    }
    if (!body.is_valid())
        throw engineFault();
    return QString::fromStdString(out);
}
} // namespace

QString renderBody(const ReportTemplate& tmpl, const ReportData& data, const QString& file)
{
    checkTemplate(tmpl, data, file);
    return renderText(tmpl, templateContext(data), file);
}

ReportDocument::ReportDocument(const ReportTemplate& tmpl, const ReportData& data, const QString& file,
                               const std::atomic<bool>* cancel)
    : m_template(tmpl), m_file(file), m_context(std::make_unique<Context>()),
      m_layoutDevice(1, 1, QImage::Format_ARGB32_Premultiplied), m_cancel(cancel)
{
    checkTemplate(tmpl, data, file);
    m_context->root = templateContext(data);
    m_html = renderText(tmpl, m_context->root, file, cancel);
    throwIfCancelled();

    m_layoutDevice.setDotsPerMeterX(int(std::lround(LayoutDpi / 0.0254)));
    m_layoutDevice.setDotsPerMeterY(int(std::lround(LayoutDpi / 0.0254)));
    // The Song face the templates ask for, as the program sets it at start-up.
    static const bool substituted = [] {
        if (QFont::substitutes(QStringLiteral("宋体")).isEmpty())
            QFont::insertSubstitution(QStringLiteral("宋体"), QStringLiteral("AR PL UMing CN"));
        return true;
    }();
    (void)substituted;
    // Pictures come from the template's folder only; a document without a file shows none.
    auto doc =
        std::make_unique<ReportTextDocument>(file.isEmpty() ? QString() : QFileInfo(file).absolutePath());
    m_doc = std::move(doc);
    m_doc->documentLayout()->setPaintDevice(&m_layoutDevice);
    QFont font(QStringLiteral("宋体"));
    font.setPointSizeF(tmpl.page.fontSize);
    m_doc->setDefaultFont(font);
    m_doc->setDocumentMargin(0);
    m_doc->setHtml(m_html);
    throwIfCancelled();
    checkTables();
    paginate(tmpl.page.pageLayout());
    m_cancel = nullptr; // only the constructor's work can be cancelled
}

void ReportDocument::throwIfCancelled() const
{
    if (m_cancel && m_cancel->load(std::memory_order_relaxed))
        throw RenderCancelled();
}

void ReportDocument::checkTables() const
{
    qsizetype cells = 0;
    QList<QTextFrame*> frames{m_doc->rootFrame()};
    while (!frames.isEmpty()) {
        QTextFrame* frame = frames.takeLast();
        if (auto* table = qobject_cast<QTextTable*>(frame)) {
            if (table->columns() > MaxTableColumns)
                throw UserError(QStringLiteral("报表的表格有 %1 列,最多 %2 列,已放弃排版。请修改模板")
                                    .arg(table->columns())
                                    .arg(MaxTableColumns));
            cells += qsizetype(table->rows()) * table->columns();
            if (cells > MaxTableCells)
                throw UserError(QStringLiteral("报表的表格超过 %1 个单元格,已放弃排版。请缩小查询范围")
                                    .arg(MaxTableCells));
        }
        frames += frame->childFrames();
    }
}

QStringList ReportDocument::warnings() const
{
    return static_cast<const ReportTextDocument&>(*m_doc).warnings();
}

ReportDocument::~ReportDocument() = default;

QString ReportDocument::pageLine(const QString& line, int page) const
{
    if (line.isEmpty())
        return line;
    mst::data d = m_context->root;
    d.set(u8(n(PageName)), u8(QString::number(page + 1)));
    d.set(u8(n(PagesName)), u8(QString::number(m_pages)));
    mst::mustache t(u8(line));
    // Header and footer are plain text: no HTML escaping.
    t.set_custom_escape([](const std::string& s) { return s; });
    return QString::fromStdString(t.render(d));
}

QFont ReportDocument::bandFont() const
{
    // In layout pixels, so the painter's scale alone sizes it on every device.
    QFont f(m_doc->defaultFont());
    f.setPixelSize(int(std::lround(std::max(6.0, m_template.page.fontSize - 1) * LayoutDpi / 72.0)));
    return f;
}

int ReportDocument::paginate(const QPageLayout& layout)
{
    m_layout = layout;
    const QRectF paper = layout.fullRectPoints();
    const QMarginsF margins = layout.marginsPoints();
    const double k = LayoutDpi / 72.0;
    QRectF area(margins.left() * k, margins.top() * k, (paper.width() - margins.left() - margins.right()) * k,
                (paper.height() - margins.top() - margins.bottom()) * k);
    m_bandHeight = QFontMetricsF(bandFont(), &m_layoutDevice).height() * 1.8;
    if (!m_template.page.header.isEmpty())
        area.setTop(area.top() + m_bandHeight);
    if (!m_template.page.footer.isEmpty())
        area.setBottom(area.bottom() - m_bandHeight);
    if (area.width() < 20 || area.height() < 20)
        area = QRectF(0, 0, paper.width() * k, paper.height() * k); // margins larger than the paper
    m_body = area;
    // The same page size keeps the layout already made (a new size lays the whole document out again).
    if (m_doc->pageSize() != area.size()) {
        m_doc->setPageSize(area.size());
        layOutBounded();
    }
    m_pages = std::max(1, m_doc->pageCount());
    return m_pages;
}

void ReportDocument::layOutBounded()
{
    // The layout goes on in steps of the text, each checked against the page
    // bound and the cancel flag, instead of in one call that cannot be stopped.
    const double pageHeight = m_doc->pageSize().height();
    const double maxHeight = pageHeight * MaxPages;
    QAbstractTextDocumentLayout* layout = m_doc->documentLayout();
    const int length = m_doc->characterCount();
    constexpr int Step = 2000;
    for (int at = 0; at < length; at += Step) {
        throwIfCancelled();
        const QTextBlock block = m_doc->findBlock(std::min(at + Step, length - 1));
        const QRectF rect = layout->blockBoundingRect(block);
        if (rect.bottom() > maxHeight)
            throw UserError(
                QStringLiteral("报表超过 %1 页,已放弃排版。请检查模板(如表格列宽太窄)或缩小查询范围")
                    .arg(MaxPages));
        // Blocks of a table come laid out with the whole table: skip past it.
        if (QTextFrame* frame = m_doc->frameAt(block.position()); frame && frame != m_doc->rootFrame())
            at = std::max(at, frame->lastPosition() - Step);
    }
    throwIfCancelled();
    if (m_doc->pageCount() > MaxPages)
        throw UserError(QStringLiteral("报表超过 %1 页,已放弃排版。请检查模板(如表格列宽太窄)或缩小查询范围")
                            .arg(MaxPages));
}

void ReportDocument::paintPage(QPainter& painter, int page, double dpi)
{
    painter.save();
    const double scale = dpi / LayoutDpi;
    painter.scale(scale, scale);
    painter.setFont(bandFont());
    painter.setPen(Qt::black);
    const QString header = pageLine(m_template.page.header, page);
    if (!header.isEmpty())
        painter.drawText(QRectF(m_body.left(), m_body.top() - m_bandHeight, m_body.width(), m_bandHeight),
                         Qt::AlignHCenter | Qt::AlignTop, header);
    const QString footer = pageLine(m_template.page.footer, page);
    if (!footer.isEmpty())
        painter.drawText(QRectF(m_body.left(), m_body.bottom(), m_body.width(), m_bandHeight),
                         Qt::AlignHCenter | Qt::AlignBottom, footer);
    painter.translate(m_body.left(), m_body.top() - page * m_body.height());
    QAbstractTextDocumentLayout::PaintContext ctx;
    ctx.clip = QRectF(0, page * m_body.height(), m_body.width(), m_body.height());
    ctx.palette.setColor(QPalette::Text, Qt::black);
    painter.setClipRect(ctx.clip);
    m_doc->documentLayout()->draw(&painter, ctx);
    painter.restore();
}

void ReportDocument::print(QPagedPaintDevice* device)
{
    paginate(device->pageLayout());
    QPainter painter(device);
    // The painter's origin is the printable area's corner; pages are drawn from the paper's corner.
    const QRect paint = device->pageLayout().paintRectPixels(device->logicalDpiX());
    const QRect full = device->pageLayout().fullRectPixels(device->logicalDpiX());
    for (int i = 0; i < m_pages; ++i) {
        if (i > 0)
            device->newPage();
        painter.save();
        painter.translate(full.topLeft() - paint.topLeft());
        paintPage(painter, i, device->logicalDpiX());
        painter.restore();
    }
}

QImage ReportDocument::pageImage(int page, double dpi)
{
    const QSizeF points = m_layout.fullRectPoints().size();
    const QSize px(int(std::ceil(points.width() * dpi / 72.0)), int(std::ceil(points.height() * dpi / 72.0)));
    QImage image(px, QImage::Format_RGB32);
    image.setDotsPerMeterX(int(std::lround(dpi / 0.0254)));
    image.setDotsPerMeterY(int(std::lround(dpi / 0.0254)));
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    paintPage(painter, page, dpi);
    painter.end();
    return image;
}

QList<QImage> ReportDocument::pageImages(double dpi)
{
    QList<QImage> images;
    for (int i = 0; i < m_pages; ++i)
        images.append(pageImage(i, dpi));
    return images;
}

} // namespace Reports
