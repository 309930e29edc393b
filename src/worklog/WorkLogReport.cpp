#include "WorkLogReport.h"

#include "RtfReader.h"
#include "Tables.h"
#include "WorkLogSearch.h"

#include <QCollator>
#include <QTextDocument>
#include <algorithm>
#include <vector>

namespace WorkLogReport {

namespace {
namespace Day = WorkLogTable;
namespace Item = ProjectItemTable;
namespace Added = WorkLogSearchField;

// The team server's work-log columns the viewer's rows hold.
namespace Remote {
inline constexpr char Year[] = "nd", Month[] = "yf", Department[] = "bm", Group[] = "fz", Person[] = "xm",
                      Day[] = "rq", Category[] = "lb", Text[] = "bz";
} // namespace Remote

QString name(const char* field)
{
    return storedName(field);
}

QStringList names(std::initializer_list<const char*> fields)
{
    QStringList list;
    for (const char* f : fields)
        list << name(f);
    return list;
}

// One caption per work-log field, for every kind: a template may name any of
// them, also where its rows lack the field.
QHash<QString, QString> captions()
{
    return {
        {name(Day::Day), QStringLiteral("日期")},
        {name(Day::Year), QStringLiteral("年度")},
        {name(Day::Month), QStringLiteral("月份")},
        {name(Day::Content), QStringLiteral("内容")},
        {name(Day::PlainText), QStringLiteral("内容")},
        {name(Day::Major), QStringLiteral("大类")},
        {name(Added::MajorName), QStringLiteral("大类名称")},
        {name(Day::Minor), QStringLiteral("小类")},
        {name(Added::MinorName), QStringLiteral("小类名称")},
        {name(Day::Sent), QStringLiteral("已上传")},
        {name(Added::User), QStringLiteral("用户")},
        {name(Item::AutoId), QStringLiteral("序号")},
        {name(Item::Project), QStringLiteral("项目名称")},
        {name(Item::Hours), QStringLiteral("工作量")},
        {name(Item::Work), QStringLiteral("工作内容")},
        {name(Added::Span), QStringLiteral("起止时间")},
        {name(Added::DaysWithItems), QStringLiteral("天数")},
        {name(Remote::Department), QStringLiteral("部门")},
        {name(Remote::Group), QStringLiteral("分组")},
    };
}

ReportData withRows(QList<QVariantMap> rows, QStringList fields)
{
    ReportData data;
    data.rows = std::move(rows);
    data.fields = std::move(fields);
    data.captions = captions();
    data.sections = {name(Day::Day), name(Item::Hours), name(Item::Project), name(Added::User)};
    return data;
}

// The plain text of a day's content: RTF read through our reader, any other text as it is.
QString plainText(const QString& content)
{
    if (!content.startsWith(QStringLiteral("{\\rtf")))
        return content;
    QTextDocument doc;
    RtfReader::read(content.toUtf8(), &doc);
    return doc.toPlainText();
}

// Both content fields of a row as its plain text: the stored plain text where
// the row has one, else the content read as RTF.
void contentAsPlainText(QVariantMap& row)
{
    const QString content = name(Day::Content), plain = name(Day::PlainText);
    const QVariant stored = row.value(plain);
    const QVariant text = !stored.isNull() ? stored : QVariant(plainText(row.value(content).toString()));
    row.insert(content, text);
    row.insert(plain, text);
}
} // namespace

ReportData days(LocalDb& db, const WorkLogFilter& filter, const QString& userFlag)
{
    QList<QVariantMap> rows = WorkLogSearch(db).days(filter, userFlag);
    for (QVariantMap& row : rows)
        contentAsPlainText(row);
    return withRows(std::move(rows),
                    names({Day::Day, Day::Year, Day::Month, Day::Major, Added::MajorName, Day::Minor,
                           Added::MinorName, Day::PlainText, Day::Sent, Added::User}));
}

ReportData projectItems(LocalDb& db, const WorkLogFilter& filter, const QString& userFlag)
{
    QList<QVariantMap> rows = WorkLogSearch(db).itemsOfDays(filter, userFlag);
    // By project as a Chinese reader looks names up (pinyin, numbers by value);
    // the search gives each project's items by day already.
    const QString project = name(Item::Project);
    QStringList projects;
    for (const QVariantMap& row : rows)
        if (projects.isEmpty() || projects.last() != row.value(project).toString())
            projects << row.value(project).toString();
    projects.removeDuplicates();
    QCollator pinyin(QLocale(QLocale::Chinese, QLocale::China));
    pinyin.setNumericMode(true);
    std::stable_sort(projects.begin(), projects.end(), pinyin);
    QHash<QString, qsizetype> rank;
    for (qsizetype i = 0; i < projects.size(); ++i)
        rank.insert(projects[i], i);
    std::vector<std::pair<qsizetype, qsizetype>> order; // (rank, row)
    order.reserve(std::size_t(rows.size()));
    for (qsizetype i = 0; i < rows.size(); ++i)
        order.emplace_back(rank.value(rows[i].value(project).toString()), i);
    std::stable_sort(order.begin(), order.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    QList<QVariantMap> sorted;
    sorted.reserve(rows.size());
    for (const auto& [r, i] : order)
        sorted.append(std::move(rows[i]));
    rows = std::move(sorted);
    return withRows(std::move(rows), names({Item::AutoId, Item::Day, Item::Project, Item::Hours, Item::Work,
                                            Added::User, Added::Span, Added::DaysWithItems}));
}

ReportData everybody(const QList<QVariantMap>& found)
{
    QList<QVariantMap> rows = found;
    for (QVariantMap& row : rows)
        contentAsPlainText(row);
    ReportData data =
        withRows(std::move(rows), names({Remote::Year, Remote::Month, Remote::Department, Remote::Group,
                                         Remote::Person, Remote::Day, Remote::Category, Remote::Text}));
    data.captions.insert(name(Remote::Person), QStringLiteral("姓名"));
    data.captions.insert(name(Remote::Category), QStringLiteral("类别"));
    return data;
}

} // namespace WorkLogReport
