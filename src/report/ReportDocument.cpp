#include "ReportDocument.h"

#include <QAbstractTextDocumentLayout>
#include <QDate>
#include <QMap>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QSet>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextTable>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <kainjow/mustache.hpp>
#include <map>
#include <vector>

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
constexpr char16_t TitleName[] = u"title";
constexpr char16_t DateName[] = u"date";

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
    paths << n(WeekName) << w + n(TitleName) << w + n(ColumnsName)
          << w + n(ColumnsName) + QLatin1Char('/') + n(NameName)
          << w + n(ColumnsName) + QLatin1Char('/') + n(DateName)
          << w + n(ColumnsName) + QLatin1Char('/') + n(WeekdayName) << w + n(RowsName)
          << w + n(RowsName) + QLatin1Char('/') + key.project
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

// Line and column in the file of a position in the body.
QPair<int, int> position(const QString& text, qsizetype at, int firstLine)
{
    int line = firstLine;
    qsizetype lineStart = 0;
    for (qsizetype i = 0; i < at && i < text.size(); ++i)
        if (text[i] == QLatin1Char('\n')) {
            ++line;
            lineStart = i + 1;
        }
    return {line, int(at - lineStart) + 1};
}

void checkText(const QString& text, int firstLine, const QSet<QString>& names, const QString& file)
{
    const auto fail = [&](qsizetype at, const QString& what) {
        const auto [line, column] = position(text, at, firstLine);
        throw TemplateError(file, line, column, what);
    };
    struct Open
    {
        QString name;
        QString scope;
        qsizetype start;
    };
    QList<Open> stack;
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
            stack.removeLast();
            continue;
        }
        if (inner == QLatin1String(".")) {
            if (kind == QLatin1Char('#') || kind == QLatin1Char('^'))
                stack.append({inner, stack.isEmpty() ? QString() : stack.last().scope, open});
            continue;
        }
        const QString path = resolve(inner);
        if (path.isEmpty())
            fail(open, QStringLiteral("未知的字段“%1”").arg(inner));
        if (kind == QLatin1Char('#') || kind == QLatin1Char('^'))
            stack.append({inner, path + QLatin1Char('/'), open});
    }
    if (!stack.isEmpty())
        fail(stack.last().start,
             QStringLiteral("区段“{{#%1}}”没有结束(缺少“{{/%1}}”)").arg(stack.last().name));
}

QSet<QString> nameSet(const ReportData& data, bool page)
{
    QStringList list = templateNames(data);
    if (page) {
        // The header and footer see the single values only: no section, no list.
        list.removeIf([](const QString& name) {
            return name.contains(QLatin1Char('/')) ||
                   QList<QString>{n(RowsName), n(ByProjectName), n(ByDayName), n(PeopleName), n(WeekName)}
                       .contains(name);
        });
        list << n(PageName) << n(PagesName);
    }
    return QSet<QString>(list.begin(), list.end());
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
    checkText(tmpl.body, tmpl.bodyLine, nameSet(data, false), file);
}

namespace detail {
// Everything a template sees over one report's data, built once. Each row is
// one object in "rows"; the groups' item lists hold stand-ins that the render
// context maps back to that object, so a row is stored once however many
// sections list it.
struct TemplateData
{
    mst::data root{mst::data::type::object};
    // The top-level single values (no lists), which the header and footer see.
    mst::data singles{mst::data::type::object};

    // A list of stand-ins and the rows (indexes into "rows") they stand for.
    struct SharedList
    {
        std::uintptr_t begin = 0, end = 0;
        std::vector<int> rows;
    };
    std::vector<SharedList> shared; // sorted by begin
    const mst::list* rows = nullptr;

    // The row a stand-in stands for; any other data as it is.
    const mst::data* resolve(const mst::data* d) const
    {
        const auto at = reinterpret_cast<std::uintptr_t>(d);
        auto it = std::upper_bound(shared.begin(), shared.end(), at,
                                   [](std::uintptr_t a, const SharedList& l) { return a < l.begin; });
        if (it == shared.begin())
            return d;
        --it;
        if (at >= it->end)
            return d;
        return &(*rows)[std::size_t(it->rows[(at - it->begin) / sizeof(mst::data)])];
    }
};
} // namespace detail

struct ReportDocument::Context : detail::TemplateData
{};

namespace {
using detail::TemplateData;

// Name lookup as mustache defines it (innermost scope first, dotted names),
// with the groups' stand-ins read as the rows they stand for.
class SharedRowsContext final : public mst::basic_context<std::string>
{
public:
    explicit SharedRowsContext(const TemplateData& data) : m_data(data) { m_scopes.push_back(&data.root); }
    void push(const mst::data* d) override { m_scopes.insert(m_scopes.begin(), m_data.resolve(d)); }
    void pop() override { m_scopes.erase(m_scopes.begin()); }
    const mst::data* get(const std::string& name) const override
    {
        if (name == ".")
            return m_scopes.front();
        std::vector<std::string> parts;
        std::string::size_type from = 0;
        while (true) {
            const auto dot = name.find('.', from);
            parts.push_back(name.substr(from, dot == std::string::npos ? std::string::npos : dot - from));
            if (dot == std::string::npos)
                break;
            from = dot + 1;
        }
        for (const mst::data* scope : m_scopes) {
            const mst::data* var = scope;
            for (const std::string& part : parts) {
                var = var->is_object() ? var->get(part) : nullptr;
                if (!var)
                    break;
            }
            if (var)
                return var;
        }
        return nullptr;
    }
    const mst::data* get_partial(const std::string&) const override { return nullptr; }

private:
    const TemplateData& m_data;
    std::vector<const mst::data*> m_scopes;
};

// Adds to `object` a new empty list under `name` and returns it, to be filled in place.
mst::list& newList(mst::data& object, const QString& name)
{
    object.set(u8(name), mst::data(mst::data::type::list));
    return const_cast<mst::list&>(object.get(u8(name))->list_value());
}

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
    std::vector<int> rows; // indexes into the report's rows
};

// Groups in order of first appearance.
class Groups
{
public:
    Group& at(const QString& key)
    {
        auto it = m_index.find(key);
        if (it == m_index.end()) {
            it = m_index.insert(key, m_groups.size());
            m_groups.push_back(Group{key, 0, {}});
        }
        return m_groups[*it];
    }
    std::vector<Group>& all() { return m_groups; }

private:
    QHash<QString, qsizetype> m_index;
    std::vector<Group> m_groups;
};

QDate dayOf(const QString& text)
{
    return QDate::fromString(text.left(10), QStringLiteral("yyyy-MM-dd"));
}

// One calendar week (Monday..Sunday) of hours: project -> hours per day.
struct Week
{
    QHash<QString, std::array<double, 7>> hours;
    QStringList projects; // in order of first appearance
};

// The week grids: one per calendar week that has hours, titled with the
// week's range, its columns the week's days, rows the projects, with totals
// per day, per project and for the week.
void addWeeks(mst::data& root, const std::map<QDate, Week>& weeks, const QString& projectField)
{
    static const char16_t* const dayNames[] = {u"星期一", u"星期二", u"星期三", u"星期四",
                                               u"星期五", u"星期六", u"星期日"};
    mst::list& list = newList(root, n(WeekName));
    for (const auto& [monday, week] : weeks) {
        mst::data w{mst::data::type::object};
        w.set(u8(n(TitleName)), u8(monday.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral("至") +
                                   monday.addDays(6).toString(QStringLiteral("yyyy-MM-dd"))));
        mst::list& columns = newList(w, n(ColumnsName));
        for (int i = 0; i < 7; ++i) {
            const QDate d = monday.addDays(i);
            mst::data c{mst::data::type::object};
            c.set(u8(n(NameName)), u8(d.toString(QStringLiteral("MM-dd ")) + n(dayNames[i])));
            c.set(u8(n(DateName)), u8(d.toString(QStringLiteral("yyyy-MM-dd"))));
            c.set(u8(n(WeekdayName)), u8(n(dayNames[i])));
            columns.push_back(std::move(c));
        }
        mst::list& rows = newList(w, n(RowsName));
        std::array<double, 7> columnTotals{};
        double weekTotal = 0;
        for (const QString& p : week.projects) {
            const std::array<double, 7> hours = week.hours.value(p);
            mst::data r{mst::data::type::object};
            r.set(u8(projectField), u8(p));
            mst::list& cells = newList(r, n(CellsName));
            double rowTotal = 0;
            for (int i = 0; i < 7; ++i) {
                cells.push_back(mst::data(
                    u8(n(HoursName)), mst::data(hours[i] == 0 ? std::string() : u8(hoursText(hours[i])))));
                rowTotal += hours[i];
                columnTotals[i] += hours[i];
            }
            weekTotal += rowTotal;
            r.set(u8(n(TotalName)), u8(hoursText(rowTotal)));
            rows.push_back(std::move(r));
        }
        mst::list& totals = newList(w, n(TotalsName));
        for (double h : columnTotals)
            totals.push_back(mst::data(u8(n(HoursName)), mst::data(u8(hoursText(h)))));
        w.set(u8(n(TotalName)), u8(hoursText(weekTotal)));
        list.push_back(std::move(w));
    }
}

// Builds what a template sees: the rows, their groups, totals and the week grids.
void buildTemplateData(TemplateData& out, const ReportData& data)
{
    const QStringList names = rowNames(data);
    const ReportData::SectionFields& key = data.sections;
    mst::data& root = out.root;
    mst::list& rows = newList(root, n(RowsName));
    rows.reserve(std::size_t(data.rows.size()));
    Groups byProject, byDay, people;
    std::map<QDate, Week> weeks; // by Monday
    double total = 0;
    int index = 0;
    for (const QVariantMap& row : data.rows) {
        rows.push_back(rowObject(row, names, index + 1, key.day));
        const double hours = row.value(key.hours).toDouble();
        const QString day = valueText(row.value(key.day));
        const QString project = valueText(row.value(key.project));
        total += hours;
        for (auto [groups, groupKey] : {std::pair{&byProject, project}, std::pair{&byDay, day},
                                        std::pair{&people, valueText(row.value(key.person))}}) {
            Group& g = groups->at(groupKey);
            g.hours += hours;
            g.rows.push_back(index);
        }
        const QDate d = dayOf(day);
        if (d.isValid() && row.contains(key.hours)) {
            Week& w = weeks[d.addDays(1 - d.dayOfWeek())];
            auto it = w.hours.find(project);
            if (it == w.hours.end()) {
                it = w.hours.insert(project, std::array<double, 7>{});
                w.projects << project;
            }
            (*it)[std::size_t(d.dayOfWeek() - 1)] += hours;
        }
        ++index;
    }
    // The first row's fields stand at the top level too, for single values
    // every row shares (user, period, day count).
    const QVariantMap first = data.rows.isEmpty() ? QVariantMap() : data.rows.first();
    const auto single = [&](const QString& name, const QString& value) {
        root.set(u8(name), u8(value));
        out.singles.set(u8(name), u8(value));
    };
    for (const QString& f : names)
        single(f, valueText(first.value(f)));
    if (!data.rows.isEmpty())
        single(n(WeekdayName), weekdayText(first.value(key.day).toString()));
    for (auto it = data.values.constBegin(); it != data.values.constEnd(); ++it)
        single(it.key(), valueText(it.value()));
    single(n(CountName), QString::number(data.rows.size()));
    single(n(TotalHoursName), hoursText(total));

    // A list of stand-ins for the rows `indexes`, recorded for the render context.
    const auto sharedRows = [&](mst::data& object, const std::vector<int>& indexes) {
        mst::list& list = newList(object, n(ItemsName));
        list.reserve(indexes.size());
        for (std::size_t i = 0; i < indexes.size(); ++i)
            list.emplace_back(true);
        if (!list.empty())
            out.shared.push_back({reinterpret_cast<std::uintptr_t>(list.data()),
                                  reinterpret_cast<std::uintptr_t>(list.data() + list.size()), indexes});
    };
    const auto groupList = [&](const char16_t* listName, Groups& groups, const QString& keyName, bool byDay,
                               bool byDayInside) {
        mst::list& list = newList(root, n(listName));
        list.reserve(groups.all().size()); // see dayList below
        for (Group& g : groups.all()) {
            list.push_back(mst::data(mst::data::type::object));
            mst::data& o = list.back();
            o.set(u8(keyName), u8(g.key));
            if (byDay)
                o.set(u8(n(WeekdayName)), u8(weekdayText(g.key)));
            o.set(u8(n(HoursName)), u8(hoursText(g.hours)));
            o.set(u8(n(CountName)), u8(QString::number(g.rows.size())));
            if (byDayInside) {
                // Each person's entries by day.
                Groups days;
                for (int r : g.rows)
                    days.at(valueText(data.rows[r].value(key.day))).rows.push_back(r);
                mst::list& dayList = newList(o, n(DaysName));
                // Reserved: the list copies (not moves) its items when it grows, and the stand-ins must stay
                // put.
                dayList.reserve(days.all().size());
                for (Group& d : days.all()) {
                    dayList.push_back(mst::data(mst::data::type::object));
                    mst::data& od = dayList.back();
                    od.set(u8(key.day), u8(d.key));
                    od.set(u8(n(WeekdayName)), u8(weekdayText(d.key)));
                    sharedRows(od, d.rows);
                }
            }
            sharedRows(o, g.rows);
        }
    };
    std::sort(byDay.all().begin(), byDay.all().end(),
              [](const Group& a, const Group& b) { return a.key < b.key; });
    groupList(ByProjectName, byProject, key.project, false, false);
    groupList(ByDayName, byDay, key.day, true, false);
    groupList(PeopleName, people, key.person, false, true);
    addWeeks(root, weeks, key.project);

    out.rows = &root.get(u8(n(RowsName)))->list_value();
    std::sort(out.shared.begin(), out.shared.end(),
              [](const TemplateData::SharedList& a, const TemplateData::SharedList& b) {
                  return a.begin < b.begin;
              });
}

QString renderText(const ReportTemplate& tmpl, const TemplateData& data, const QString& file)
{
    mst::mustache body(u8(tmpl.body));
    if (!body.is_valid())
        throw TemplateError(file, tmpl.bodyLine, 0, QString::fromStdString(body.error_message()));
    SharedRowsContext context(data);
    QString html = QString::fromStdString(body.render(context));
    if (!body.is_valid())
        throw TemplateError(file, tmpl.bodyLine, 0, QString::fromStdString(body.error_message()));
    return html;
}
} // namespace

namespace {
bool isHeaderCell(const QTextTableCell& cell)
{
    // A <th> cell carries the bold weight on the cell itself; a plain cell only on its text.
    return cell.format().fontWeight() >= QFont::Bold;
}

// Every table repeats its header rows at the top of each page: the rows of
// its <thead>, or else a first row of <th> cells over rows of other cells.
void repeatTableHeads(QTextFrame& frame)
{
    for (QTextFrame* child : frame.childFrames()) {
        if (auto* table = qobject_cast<QTextTable*>(child);
            table && table->format().headerRowCount() == 0 && table->rows() > 1) {
            const auto allHeader = [&](int row) {
                for (int c = 0; c < table->columns(); ++c)
                    if (!isHeaderCell(table->cellAt(row, c)))
                        return false;
                return true;
            };
            if (allHeader(0) && !allHeader(1)) {
                QTextTableFormat format = table->format();
                format.setHeaderRowCount(1);
                table->setFormat(format);
            }
        }
        repeatTableHeads(*child);
    }
}
} // namespace

QString renderBody(const ReportTemplate& tmpl, const ReportData& data, const QString& file)
{
    checkTemplate(tmpl, data, file);
    TemplateData d;
    buildTemplateData(d, data);
    return renderText(tmpl, d, file);
}

ReportDocument::ReportDocument(const ReportTemplate& tmpl, const ReportData& data, const QString& file)
    : m_template(tmpl), m_context(std::make_unique<Context>()),
      m_layoutDevice(1, 1, QImage::Format_ARGB32_Premultiplied)
{
    checkTemplate(tmpl, data, file);
    buildTemplateData(*m_context, data);
    m_html = renderText(tmpl, *m_context, file);

    m_layoutDevice.setDotsPerMeterX(int(std::lround(LayoutDpi / 0.0254)));
    m_layoutDevice.setDotsPerMeterY(int(std::lround(LayoutDpi / 0.0254)));
    // The Song face the templates ask for, as the program sets it at start-up.
    static const bool substituted = [] {
        if (QFont::substitutes(QStringLiteral("宋体")).isEmpty())
            QFont::insertSubstitution(QStringLiteral("宋体"), QStringLiteral("AR PL UMing CN"));
        return true;
    }();
    (void)substituted;
    m_doc = std::make_unique<QTextDocument>();
    QFont font(QStringLiteral("宋体"));
    font.setPointSizeF(tmpl.page.fontSize);
    m_doc->setDefaultFont(font);
    m_doc->setDocumentMargin(0);
    m_doc->setHtml(m_html);
    // Before the document has a layout, so the change costs no layout.
    repeatTableHeads(*m_doc->rootFrame());
    m_doc->documentLayout()->setPaintDevice(&m_layoutDevice);
    paginate(tmpl.page.pageLayout());
}

ReportDocument::~ReportDocument() = default;

QString ReportDocument::pageLine(const QString& line, int page) const
{
    if (line.isEmpty())
        return line;
    // The single values and the page numbers: no list is copied or rendered per page.
    mst::data numbers{mst::data::type::object};
    numbers.set(u8(n(PageName)), u8(QString::number(page + 1)));
    numbers.set(u8(n(PagesName)), u8(QString::number(m_pages)));
    mst::context<std::string> context(&m_context->singles);
    context.push(&numbers);
    mst::mustache t(u8(line));
    // Header and footer are plain text: no HTML escaping.
    t.set_custom_escape([](const std::string& s) { return s; });
    return QString::fromStdString(t.render(context));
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
    m_doc->setPageSize(area.size());
    m_pages = std::max(1, m_doc->pageCount());
    return m_pages;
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

QString ReportDocument::title() const
{
    for (QTextBlock b = m_doc->begin(); b.isValid(); b = b.next())
        if (b.blockFormat().headingLevel() > 0 && !b.text().trimmed().isEmpty())
            return b.text().trimmed();
    return QString();
}

} // namespace Reports
