// Settings file: one INI section, read case-insensitively, written as "Judge" in GBK.
#include "tglobal.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringEncoder>

TGlobal *global = nullptr;

namespace {
struct KeyDefault {
    const char *key;
    const char *value;
};
// Keys in the order in which they are written, with their defaults.
const KeyDefault kWritten[] = {
    {"server_name", "127.0.0.1"},
    {"strfd", "01"},
    {"strlab1", ""},
    {"strlab2", ""},
    {"strlab3", ""},
    {"strlab4", ""},
    {"strlab5", ""},
    {"strjfz", "1"},
    {"stryjezjf", "1"},
    {"strqy_dy", "Y"},
    {"strfdxr", "N"},
    {"strdxgg", "【青禾汽修】电话：0571-88886666"},
    {"icom", "1"},
    {"strdxnr", ""},
    {"strall", "0"},
    {"strfsk", ""},
    {"strsffk", "是"},
    {"strjczy", "admin"},
    {"strautopath", ""},
    {"strjbt", "通用汽车维修"},
    {"strjdz", "地址：青禾路88号"},
    {"strjdh", "手机：13800000000"},
    {"str_tqs", "10"},
};
const KeyDefault kReadOnly[] = {
    {"strjfz2", "1"},
    {"strjfz3", "1"},
    {"stradminpd", "1"},
    {"db_engine", "sqlite"},
    {"db_host", ""},
    {"db_port", "5432"},
    {"db_name", "qinghe"},
    {"db_user", ""},
    {"db_sslmode", "prefer"},
};

// A value as written: control characters (line breaks above all) and the Unicode line and
// paragraph separators removed, so no value can end its line early and start a key of its own.
QString writableValue(const QString &value)
{
    QString out;
    out.reserve(value.size());
    for (const QChar c : value)
        if (c.category() != QChar::Other_Control && c != QChar::LineSeparator && c != QChar::ParagraphSeparator)
            out += c;
    return out;
}

// A kept line (not one of our keys) is written with each control character replaced by "?":
// removing them could turn the line into one of our keys or a section header, and dropping the
// line could move the lines under it into another section.
QString keptLine(const QString &line)
{
    QString out = line;
    for (QChar &c : out)
        if (c.category() == QChar::Other_Control || c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
            c = QLatin1Char('?');
    return out;
}

QString decodeFile(const QByteArray &bytes)
{
    QByteArray data = bytes;
    if (data.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(data.mid(3));
    // A file that is valid UTF-8 (and not plain ASCII) is read as UTF-8; anything else as GBK.
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString asUtf8 = utf8.decode(data);
    if (!utf8.hasError())
        return asUtf8;
    QStringDecoder gbk("GBK");
    return gbk.decode(data);
}
} // namespace

TGlobal::TGlobal(const QString &iniPath, bool saveOnExit) : m_path(iniPath), m_saveOnExit(saveOnExit)
{
    load();
}

TGlobal::~TGlobal()
{
    if (m_saveOnExit)
        save();
}

const QStringList &TGlobal::writtenKeys()
{
    static const QStringList keys = [] {
        QStringList k;
        for (const auto &kd : kWritten)
            k << QString::fromLatin1(kd.key);
        return k;
    }();
    return keys;
}

QString TGlobal::iniPathFor(const QString &executablePath)
{
    QFileInfo fi(executablePath);
    QString name = fi.fileName();
    if (name.endsWith(QLatin1String(".exe"), Qt::CaseInsensitive))
        name.chop(4);
    return fi.absolutePath() + QLatin1Char('/') + name + QLatin1String(".ini");
}

QString *TGlobal::field(const QString &key)
{
    static const struct {
        const char *name;
        QString TGlobal::*member;
    } map[] = {
        {"server_name", &TGlobal::server_name}, {"strfd", &TGlobal::strfd},
        {"strlab1", &TGlobal::strlab1},         {"strlab2", &TGlobal::strlab2},
        {"strlab3", &TGlobal::strlab3},         {"strlab4", &TGlobal::strlab4},
        {"strlab5", &TGlobal::strlab5},         {"strjfz", &TGlobal::strjfz},
        {"stryjezjf", &TGlobal::stryjezjf},     {"strqy_dy", &TGlobal::strqy_dy},
        {"strfdxr", &TGlobal::strfdxr},         {"strdxgg", &TGlobal::strdxgg},
        {"icom", &TGlobal::icom},               {"strdxnr", &TGlobal::strdxnr},
        {"strall", &TGlobal::strall},           {"strfsk", &TGlobal::strfsk},
        {"strsffk", &TGlobal::strsffk},         {"strjczy", &TGlobal::strjczy},
        {"strautopath", &TGlobal::strautopath}, {"strjbt", &TGlobal::strjbt},
        {"strjdz", &TGlobal::strjdz},           {"strjdh", &TGlobal::strjdh},
        {"str_tqs", &TGlobal::str_tqs},         {"strjfz2", &TGlobal::strjfz2},
        {"strjfz3", &TGlobal::strjfz3},         {"stradminpd", &TGlobal::stradminpd},
        {"db_engine", &TGlobal::db_engine},     {"db_host", &TGlobal::db_host},
        {"db_port", &TGlobal::db_port},         {"db_name", &TGlobal::db_name},
        {"db_user", &TGlobal::db_user},         {"db_sslmode", &TGlobal::db_sslmode},
    };
    for (const auto &m : map)
        if (key.compare(QLatin1String(m.name), Qt::CaseInsensitive) == 0)
            return &(this->*(m.member));
    return nullptr;
}

QString TGlobal::value(const QString &key) const
{
    const QString *f = const_cast<TGlobal *>(this)->field(key);
    return f ? *f : QString();
}

void TGlobal::setDefaults()
{
    for (const auto &kd : kWritten)
        *field(QLatin1String(kd.key)) = QString::fromUtf8(kd.value);
    for (const auto &kd : kReadOnly)
        *field(QLatin1String(kd.key)) = QString::fromUtf8(kd.value);
}

void TGlobal::load()
{
    setDefaults();
    QFile f(m_path);
    if (!f.open(QIODevice::ReadOnly))
        return;
    const QString text = decodeFile(f.readAll());
    bool inJudge = false;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (QString line : lines) {
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')))
            continue;
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            inJudge = line.mid(1, line.size() - 2).trimmed().compare(QLatin1String("judge"), Qt::CaseInsensitive) == 0;
            continue;
        }
        if (!inJudge)
            continue;
        const int eq = line.indexOf(QLatin1Char('='));
        if (eq <= 0)
            continue;
        if (QString *f = field(line.left(eq).trimmed()))
            *f = line.mid(eq + 1);
    }
}

bool TGlobal::save(QString *error) const
{
    // Keys of other sections and unknown keys of our section are kept as they are: nothing is
    // ever deleted from the file. Our keys are rewritten in their fixed order.
    QStringList preamble;     // lines before the first section header
    QStringList foreign;      // lines outside section Judge, with their headers
    QStringList ownUnknown;   // lines of section Judge that are not written keys
    QByteArray stored;        // the file as it is
    {
        QFile f(m_path);
        if (f.open(QIODevice::ReadOnly)) {
            stored = f.readAll();
            const QString text = decodeFile(stored);
            bool inJudge = false;
            bool seenHeader = false;
            for (QString line : text.split(QLatin1Char('\n'))) {
                if (line.endsWith(QLatin1Char('\r')))
                    line.chop(1);
                const QString t = line.trimmed();
                if (t.startsWith(QLatin1Char('[')) && t.endsWith(QLatin1Char(']'))) {
                    seenHeader = true;
                    inJudge = t.mid(1, t.size() - 2).trimmed().compare(QLatin1String("judge"), Qt::CaseInsensitive) == 0;
                    if (!inJudge)
                        foreign << t;
                    continue;
                }
                if (t.isEmpty())
                    continue;
                // Lines before any header stay before the section, where no reader takes them
                // for keys of ours.
                if (!seenHeader) {
                    preamble << t;
                    continue;
                }
                if (!inJudge) {
                    foreign << t;
                    continue;
                }
                const int eq = t.indexOf(QLatin1Char('='));
                const QString key = eq > 0 ? t.left(eq).trimmed() : QString();
                if (!writtenKeys().contains(key, Qt::CaseInsensitive))
                    ownUnknown << t;
            }
        }
    }
    QString out;
    for (const QString &l : preamble)
        out += keptLine(l) + QStringLiteral("\r\n");
    out += QStringLiteral("[Judge]\r\n");
    auto *self = const_cast<TGlobal *>(this);
    for (const QString &key : writtenKeys())
        out += key + QLatin1Char('=') + writableValue(*self->field(key)) + QStringLiteral("\r\n");
    for (const QString &l : ownUnknown)
        out += keptLine(l) + QStringLiteral("\r\n");
    if (!foreign.isEmpty())
        for (const QString &l : foreign)
            out += (l.startsWith(QLatin1Char('[')) ? QStringLiteral("\r\n") : QString()) + keptLine(l) + QStringLiteral("\r\n");

    QStringEncoder gbk("GBK");
    const QByteArray bytes = gbk.encode(out);
    // The same settings as stored: nothing to write (every start saves them, and a write waits
    // for the disk).
    if (bytes == stored && QFileInfo::exists(m_path))
        return true;
    QSaveFile f(m_path);
    f.setDirectWriteFallback(true);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit()) {
        if (error)
            *error = QStringLiteral("无法写入设置文件 %1：%2").arg(m_path, f.errorString());
        return false;
    }
    return true;
}
