/*
 * Produces and checks operator password hashes in two text forms: Argon2id strings from libsodium
 * for every new hash, and the older "pbkdf2-sha256$iterations$salt$hash" form, which still
 * verifies. verify chooses the form by the "$argon2id$" prefix. An Argon2id text must first pass
 * storedCost, which bounds its memory and passes before libsodium spends them. The cost of new
 * hashes is a function-local static behind cost and setCost, and needsRehash compares the cost a
 * stored hash carries with it. libsodium is initialised lazily, once, on the first Argon2id hash
 * or check.
 */
#include "password.h"

#include "dbware.h"

#include <QCryptographicHash>
#include <QMessageAuthenticationCode>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QStringList>

#include <sodium.h>

namespace {
QByteArray pbkdf2(const QByteArray &pass, const QByteArray &salt, int iterations, int length)
{
    QByteArray out;
    QMessageAuthenticationCode mac(QCryptographicHash::Sha256, pass);
    // Each 32-byte block starts from HMAC(salt followed by the block number as four big-endian
    // bytes). Every further iteration HMACs the previous result and XORs it into t. A length of 32
    // needs one block, a length of 40 two blocks, cut to 40 bytes.
    for (quint32 block = 1; out.size() < length; ++block) {
        QByteArray b = salt;
        b.append(char(block >> 24)).append(char(block >> 16)).append(char(block >> 8)).append(char(block));
        mac.reset();
        mac.addData(b);
        QByteArray u = mac.result();
        QByteArray t = u;
        for (int i = 1; i < iterations; ++i) {
            mac.reset();
            mac.addData(u);
            u = mac.result();
            for (int j = 0; j < t.size(); ++j)
                t[j] = char(t[j] ^ u[j]);
        }
        out += t;
    }
    return out.left(length);
}

bool pbkdf2Verify(const QString &plain, const QString &stored)
{
    const QStringList parts = stored.split(QLatin1Char('$'));
    if (parts.size() != 4 || parts[0] != QLatin1String("pbkdf2-sha256"))
        return false;
    bool ok = false;
    const int iterations = parts[1].toInt(&ok);
    // The iteration bound limits how long a stored text can make one login compute.
    if (!ok || iterations < 1 || iterations > 10000000)
        return false;
    const QByteArray salt = QByteArray::fromHex(parts[2].toLatin1());
    const QByteArray expected = QByteArray::fromHex(parts[3].toLatin1());
    // An empty expected hash would leave the comparison loop with nothing to compare and so match
    // any password; it is refused.
    if (expected.isEmpty())
        return false;
    const QByteArray got = pbkdf2(plain.toUtf8(), salt, iterations, expected.size());
    // Differences are OR-ed over every byte, so the time taken does not depend on where the first
    // mismatch lies.
    unsigned char diff = 0;
    for (int i = 0; i < expected.size(); ++i)
        diff |= static_cast<unsigned char>(got[i] ^ expected[i]);
    return diff == 0;
}

bool sodiumReady()
{
    // The static runs sodium_init once; its result, failure included, is returned on every later
    // call.
    static const bool ready = sodium_init() >= 0;
    return ready;
}

const QLatin1String kArgonPrefix("$argon2id$");

// The cost a stored Argon2id hash carries; false when the text is not one or asks for more than
// a login may spend (a planted hash must not make the login take gigabytes or minutes).
bool storedCost(const QString &stored, password::Cost *cost)
{
    static const QRegularExpression re(QStringLiteral("^\\$argon2id\\$v=19\\$m=(\\d{1,10}),t=(\\d{1,10}),p=1\\$[A-Za-z0-9+/]+\\$[A-Za-z0-9+/]+$"));
    // A text of STRBYTES characters or more would not fit, with its terminator, in the buffer
    // hash() writes into.
    if (stored.size() >= int(crypto_pwhash_argon2id_STRBYTES))
        return false;
    const QRegularExpressionMatch m = re.match(stored);
    if (!m.hasMatch())
        return false;
    cost->memoryKiB = m.captured(1).toULongLong();
    cost->passes = m.captured(2).toULongLong();
    // Accepted costs run from 8 KiB to 1 GiB of memory and 1 to 64 passes; kDefaultCost, 64 MiB
    // and 3 passes, lies inside these bounds.
    return cost->memoryKiB >= 8 && cost->memoryKiB <= 1024 * 1024 && cost->passes >= 1 && cost->passes <= 64;
}

password::Cost &currentCost()
{
    static password::Cost c = password::kDefaultCost;
    return c;
}
} // namespace

namespace password {

Cost cost()
{
    return currentCost();
}

void setCost(Cost c)
{
    currentCost() = c;
}

QString hash(const QString &plain)
{
    return hash(plain, cost());
}

QString hash(const QString &plain, Cost c)
{
    const QByteArray pass = plain.toUtf8();
    char out[crypto_pwhash_argon2id_STRBYTES];
    if (!sodiumReady()
        || crypto_pwhash_argon2id_str(out, pass.constData(), quint64(pass.size()), c.passes,
                                      size_t(c.memoryKiB) * 1024) != 0)
        throw DbError(QStringLiteral("密码无法加密保存（内存不足），请关闭其他程序后重试。"));
    return QString::fromLatin1(out);
}

QString hash(const QString &plain, int iterations)
{
    // 16 salt bytes, each the low byte of one value from the system generator.
    QByteArray salt(16, Qt::Uninitialized);
    for (char &c : salt)
        c = char(QRandomGenerator::system()->generate() & 0xFF);
    const QByteArray h = pbkdf2(plain.toUtf8(), salt, iterations, 32);
    return QStringLiteral("pbkdf2-sha256$%1$%2$%3")
        .arg(iterations)
        .arg(QString::fromLatin1(salt.toHex()), QString::fromLatin1(h.toHex()));
}

bool verify(const QString &plain, const QString &stored)
{
    if (!stored.startsWith(kArgonPrefix))
        return pbkdf2Verify(plain, stored);
    Cost carried{};
    // The carried cost is checked before libsodium runs, so a text asking for too much memory or
    // too many passes fails without any hashing.
    if (!sodiumReady() || !storedCost(stored, &carried))
        return false;
    const QByteArray text = stored.toLatin1();
    const QByteArray pass = plain.toUtf8();
    return crypto_pwhash_argon2id_str_verify(text.constData(), pass.constData(), quint64(pass.size())) == 0;
}

bool needsRehash(const QString &stored)
{
    Cost carried{};
    if (!stored.startsWith(kArgonPrefix) || !storedCost(stored, &carried))
        return true;
    // Both passes and memory must match: after setCost({1, 8}), a hash stored at 3 passes over
    // 65536 KiB is to be replaced.
    return !(carried == cost());
}

} // namespace password
