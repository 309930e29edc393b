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
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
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
    checkText(tmpl.body, tmpl.bodyLine, nameSet(data, false), file, data.rows.size());
    checkMarkup(tmpl.body, tmpl.bodyLine, file);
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

QString renderText(const ReportTemplate& tmpl, const TemplateData& data, const QString& file,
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
        // The engine hands each piece of output to a stream; this one bounds it.
        struct Sink
        {
            std::function<void(const std::string&)> take;
            Sink& operator<<(const std::string& part)
            {
                take(part);
                return *this;
            }
        } sink{[&](const std::string& part) {
            values = 0; // the values are in this line now
            grow(qsizetype(part.size()));
            out += part;
        }};
        SharedRowsContext context(data);
        body.render(context, sink);
    } catch (const TooLong&) {
        throw UserError(QStringLiteral("报表太大:展开后超过 %1 MB,已放弃。请缩小查询范围或修改模板")
                            .arg(MaxRenderedChars / (1024 * 1024)));
    }
    if (!body.is_valid())
        throw engineFault();
    return QString::fromStdString(out);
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

ReportDocument::ReportDocument(const ReportTemplate& tmpl, const ReportData& data, const QString& file,
                               const std::atomic<bool>* cancel)
    : m_template(tmpl), m_file(file), m_context(std::make_unique<Context>()),
      m_layoutDevice(1, 1, QImage::Format_ARGB32_Premultiplied), m_cancel(cancel)
{
    checkTemplate(tmpl, data, file);
    buildTemplateData(*m_context, data);
    m_html = renderText(tmpl, *m_context, file, cancel);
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
    m_doc = std::make_unique<ReportTextDocument>(file.isEmpty() ? QString() : QFileInfo(file).absolutePath());
    QFont font(QStringLiteral("宋体"));
    font.setPointSizeF(tmpl.page.fontSize);
    m_doc->setDefaultFont(font);
    m_doc->setDocumentMargin(0);
    m_doc->setHtml(m_html);
    throwIfCancelled();
    checkTables();
    // Before the document has a layout, so the change costs no layout.
    repeatTableHeads(*m_doc->rootFrame());
    m_doc->documentLayout()->setPaintDevice(&m_layoutDevice);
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

QString ReportDocument::title() const
{
    for (QTextBlock b = m_doc->begin(); b.isValid(); b = b.next())
        if (b.blockFormat().headingLevel() > 0 && !b.text().trimmed().isEmpty())
            return b.text().trimmed();
    return QString();
}

} // namespace Reports
