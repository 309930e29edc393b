/*
 * Checks the user's identity fields against the team server's columns. serverLength measures a
 * text as the server stores it, and userFlagProblem and lengthProblem turn a failed check into a
 * message for the user.
 */
#include "SystemConfig.h"

int SystemConfig::serverLength(const QString& text)
{
    int n = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.unicode() < 0x80) {
            n += 1;
        } else if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            n += 4;
            ++i;
        } else {
            n += 2;
        }
    }
    return n;
}

QString SystemConfig::userFlagProblem(const QString& flag)
{
    const QString f = flag.trimmed();
    // The flag is trimmed first, so a flag of only spaces, or the default with spaces around it,
    // is refused too.
    if (f.isEmpty() || f == QLatin1String(DefaultUserFlag))
        return QStringLiteral("未设置唯一标识,日志没有同步:请在\"系统参数设置\"中把\"唯一标识\"改为您在团队中"
                              "独有的名字(例如姓名),以免与同事的日志互相覆盖");
    return QString();
}

QString SystemConfig::lengthProblem(const QString& flag, const QString& department, const QString& group)
{
    struct Field
    {
        const char16_t* name;
        const QString& value;
        int limit;
    };
    const Field fields[] = {{u"唯一标识", flag, UserFlagLimit},
                            {u"所在部门", department, DepartmentLimit},
                            {u"所属小组", group, GroupLimit}};
    for (const Field& f : fields) {
        // Fields are checked in order and only the first failure is reported: a flag of 11 Chinese
        // characters measures 22, which exceeds 20.
        if (serverLength(f.value) > f.limit)
            return QStringLiteral("%1太长(最多%2个字符,一个汉字算2个)")
                .arg(QString::fromUtf16(f.name))
                .arg(f.limit);
    }
    return QString();
}
