#include "workstations.h"

#include "dbware.h"
#include "session.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSysInfo>
#include <QUrl>

namespace {
const QString kPrefix = QStringLiteral("qinghe|");
constexpr int kNameBytes = 63; // NAMEDATALEN - 1: what the server keeps of application_name
} // namespace

// The server keeps only printable ASCII of a connection's name (anything else becomes '?'):
// the computer is percent-encoded and the operator, usually Chinese, base64url-encoded (4 bytes
// for every 3 of UTF-8). What does not fit is cut, the computer first, a character at a time.
QString workstations::connectionName(const QString &computer, const QString &operatorName)
{
    QString host = QString(computer);
    QString person = QString(operatorName);
    const auto render = [&] {
        return kPrefix + QString::fromLatin1(QUrl::toPercentEncoding(host)) + QLatin1Char('|')
               + QString::fromLatin1(person.toUtf8().toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
    };
    const auto chopOne = [](QString &text) {
        text.chop(1);
        if (!text.isEmpty() && text.back().isHighSurrogate())
            text.chop(1);
    };
    // The operator keeps up to 24 bytes (six Chinese characters), the computer what is left.
    while (person.toUtf8().toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals).size() > 24)
        chopOne(person);
    QString name = render();
    while (name.size() > kNameBytes && !host.isEmpty()) {
        chopOne(host);
        name = render();
    }
    return name;
}

Workstation workstations::fromConnectionName(const QString &name)
{
    const QStringList parts = name.mid(kPrefix.size()).split(QLatin1Char('|'));
    Workstation w;
    w.computer = QUrl::fromPercentEncoding(parts.value(0).toLatin1());
    w.operatorName = QString::fromUtf8(QByteArray::fromBase64(parts.value(1).toLatin1(), QByteArray::Base64UrlEncoding));
    return w;
}

namespace {
// When this program first announced itself: what the file's list shows as "since".
QDateTime &announcedAt()
{
    static QDateTime at;
    return at;
}
} // namespace

void workstations::announce(Tdbhouse &house, const QString &operatorName)
{
    if (!announcedAt().isValid())
        announcedAt() = QDateTime::currentDateTime();
    // Kept by the session, which names every new connection after a broken one the same.
    house.setConnectionName(connectionName(QSysInfo::machineHostName(), operatorName));
}

QList<Workstation> workstations::connected(Tdbhouse &house)
{
    QList<Workstation> list;
    if (!house.isOpen())
        return list;
    if (!house.onServer()) {
        list.append({QSysInfo::machineHostName(), session().loginuser, announcedAt(), true});
        return list;
    }
    QSqlQuery q(house.db());
    q.setForwardOnly(true);
    if (!q.exec(QStringLiteral("select application_name, backend_start, pid = pg_backend_pid() "
                               "from pg_stat_activity where datname = current_database() "
                               "and application_name like 'qinghe|%' order by backend_start, pid")))
        throw DbError(q.lastError().text());
    while (q.next()) {
        Workstation w = fromConnectionName(q.value(0).toString());
        w.since = q.value(1).toDateTime().toLocalTime();
        w.self = q.value(2).toBool();
        list.append(w);
    }
    return list;
}

QList<Workstation> workstations::others(Tdbhouse &house)
{
    QList<Workstation> list = connected(house);
    list.removeIf([](const Workstation &w) { return w.self; });
    return list;
}

QString workstations::describe(const QList<Workstation> &list)
{
    QStringList items;
    for (const Workstation &w : list) {
        QStringList details;
        if (!w.operatorName.isEmpty())
            details << QStringLiteral("操作员 ") + w.operatorName;
        if (w.since.isValid())
            details << w.since.toString(QStringLiteral("MM-dd HH:mm")) + QStringLiteral(" 起");
        items << QStringLiteral("电脑 ") + w.computer
                     + (details.isEmpty() ? QString() : QStringLiteral("（") + details.join(QStringLiteral("，")) + QStringLiteral("）"));
    }
    return items.join(QStringLiteral("、"));
}
