/*
 * Holds the built-in report templates and the file names of the three report buttons, and maps
 * between kinds and those names. Each built-in text is the shared head with the paper size,
 * followed by the kind's page settings and an HTML body after "body:". The body uses {{field}}
 * tags and {{#section}}...{{/section}} blocks. defaultTemplateText and templateFileName choose by
 * kind and fall back to the day list. kindOfTemplateFile reverses templateFileName by trying every
 * kind.
 */
#include "WorkLogReport.h"

// The built-in work-log templates and the files they are created as. The
// file names and texts stay as they are: users' template files carry them.
namespace WorkLogReport {

namespace {
// Starts every built-in text. Its two "#" lines are comments, and the paper line is shared by all
// three kinds.
constexpr char Head[] = "# 岫禾桌面报表模板\n"
                        "# 页面设置,然后是“body:”之后的正文:HTML 加 {{字段}} 标签。\n"
                        "paper: A4\n";

// rq, lb_name, lb2_name, bz_text and xm are among the fields WorkLogReport::days puts in each row.
// count, weekday, page and pages are not among them.
constexpr char DayList[] =
    "orientation: portrait\n"
    "margins: 15 15 15 15\n"
    "font-size: 10\n"
    "header: 工作日志 {{xm}}\n"
    "footer: 第{{page}}页 共{{pages}}页\n"
    "body:\n"
    "<h2 align=\"center\">工作日志</h2>\n"
    "<p align=\"center\">共{{count}}天</p>\n"
    "<table border=\"1\" cellspacing=\"0\" cellpadding=\"4\" width=\"100%\">\n"
    "<thead><tr><th width=\"14%\">日期</th><th width=\"8%\">星期</th><th width=\"14%\">类别</th>"
    "<th>内容</th></tr></thead>\n"
    "{{#rows}}\n"
    "<tr><td>{{rq}}</td><td>{{weekday}}</td><td>{{lb_name}} {{lb2_name}}</td>"
    "<td style=\"white-space: pre-wrap\">{{bz_text}}</td></tr>\n"
    "{{/rows}}\n"
    "</table>\n";

// Nests the items under by_project and adds a week block of columns, rows, cells and totals. qzsj,
// ts and xm hold the same value on every item row, so the head prints them once.
constexpr char ProjectItems[] =
    "orientation: portrait\n"
    "margins: 15 15 15 15\n"
    "font-size: 10\n"
    "header: 项目工作量 {{qzsj}}\n"
    "footer: 第{{page}}页 共{{pages}}页\n"
    "body:\n"
    "<h2 align=\"center\">项目工作量</h2>\n"
    "<p>用户:{{xm}}  起止时间:{{qzsj}}  天数:{{ts}}  工作量合计:{{total_hours}}</p>\n"
    "{{#by_project}}\n"
    "<table border=\"1\" cellspacing=\"0\" cellpadding=\"3\" width=\"100%\">\n"
    "<thead><tr><th colspan=\"3\" align=\"left\">{{xmmc}}(工作量 {{hours}})</th></tr>\n"
    "<tr><th width=\"16%\">日期</th><th width=\"12%\">工作量</th><th>工作内容</th></tr></thead>\n"
    "{{#items}}\n"
    "<tr><td>{{rq}}</td><td align=\"right\">{{gzl}}</td><td style=\"white-space: "
    "pre-wrap\">{{gznr}}</td></tr>\n"
    "{{/items}}\n"
    "</table>\n"
    "<p></p>\n"
    "{{/by_project}}\n"
    "<p><b>工作量总计:{{total_hours}}</b></p>\n"
    "{{#week}}\n"
    "<table border=\"1\" cellspacing=\"0\" cellpadding=\"3\" width=\"100%\">\n"
    "<thead><tr><th colspan=\"9\">周报表 {{title}}</th></tr>\n"
    "<tr><th>项目</th>{{#columns}}<th width=\"9%\">{{name}}</th>{{/columns}}<th "
    "width=\"9%\">合计</th></tr></thead>\n"
    "{{#rows}}\n"
    "<tr><td>{{xmmc}}</td>{{#cells}}<td align=\"right\">{{hours}}</td>{{/cells}}"
    "<td align=\"right\">{{total}}</td></tr>\n"
    "{{/rows}}\n"
    "<tr><th>合计</th>{{#totals}}<td align=\"right\">{{hours}}</td>{{/totals}}"
    "<td align=\"right\"><b>{{total}}</b></td></tr>\n"
    "</table>\n"
    "<p></p>\n"
    "{{/week}}\n";

// Groups entries under people. lb prints the team server's category column as it is, and bz_text
// is the plain text everybody() writes into each row.
constexpr char Everybody[] =
    "orientation: portrait\n"
    "margins: 15 15 15 15\n"
    "font-size: 10\n"
    "header: 工作日志总表\n"
    "footer: 第{{page}}页 共{{pages}}页\n"
    "body:\n"
    "<h2 align=\"center\">工作日志总表</h2>\n"
    "{{#people}}\n"
    "<table border=\"1\" cellspacing=\"0\" cellpadding=\"3\" width=\"100%\">\n"
    "<thead><tr><th colspan=\"4\" align=\"left\">{{xm}}(共{{count}}条)</th></tr>\n"
    "<tr><th width=\"14%\">日期</th><th width=\"8%\">星期</th><th width=\"14%\">类别</th>"
    "<th>内容</th></tr></thead>\n"
    "{{#items}}\n"
    "<tr><td>{{rq}}</td><td>{{weekday}}</td><td>{{lb}}</td>"
    "<td style=\"white-space: pre-wrap\">{{bz_text}}</td></tr>\n"
    "{{/items}}\n"
    "</table>\n"
    "<p></p>\n"
    "{{/people}}\n";

// The template files of the report buttons, in the program home.
constexpr char16_t DayListFile[] = u"报表.rmf";
constexpr char16_t ProjectItemsFile[] = u"报表_xm.rmf";
constexpr char16_t EverybodyFile[] = u"总报表.rmf";

// Every kind, in the order kindOfTemplateFile tries them.
constexpr Kind AllKinds[] = {Kind::Days, Kind::ProjectItems, Kind::Everybody};
} // namespace

QString defaultTemplateText(Kind kind)
{
    // Any kind other than the two named falls back to the day list text.
    const char* rest = kind == Kind::ProjectItems ? ProjectItems
                       : kind == Kind::Everybody  ? Everybody
                                                  : DayList;
    return QString::fromUtf8(Head) + QString::fromUtf8(rest);
}

QString templateFileName(Kind kind)
{
    // Days breaks out to the shared return below, so the day list file is also what any value
    // outside the named cases gets.
    switch (kind) {
    case Kind::ProjectItems:
        return QString::fromUtf16(ProjectItemsFile);
    case Kind::Everybody:
        return QString::fromUtf16(EverybodyFile);
    case Kind::Days:
        break;
    }
    return QString::fromUtf16(DayListFile);
}

std::optional<Kind> kindOfTemplateFile(const QString& fileName)
{
    // The comparison is exact and case-sensitive against a bare name, so a path or a name
    // differing in case gives nullopt.
    for (Kind kind : AllKinds)
        if (fileName == templateFileName(kind))
            return kind;
    return std::nullopt;
}

} // namespace WorkLogReport
