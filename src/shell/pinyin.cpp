// Pinyin initials of names: the search mnemonic stored in every pyzjh column.
#include "shell/utils.h"

#include <QStringEncoder>

#include "shell/pinyin_table.inc"

namespace {

// Single bytes kept as they are; every other single byte is dropped.
bool keptSingleByte(unsigned char b)
{
    if ((b >= '0' && b <= '9') || (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z'))
        return true;
    switch (b) {
    case '!': case '"': case '#': case '$': case '%': case '&': case '(': case ')':
    case '*': case '+': case '-': case '.': case ':': case '<': case '>': case '?':
    case '@': case '[': case ']': case '^':
        return true;
    default:
        return false;
    }
}

// Full-width forms row: digits, letters, parentheses and square brackets map to ASCII.
char fullWidth(unsigned char trail)
{
    const unsigned char a = trail - 0x80;
    if ((a >= '0' && a <= '9') || (a >= 'A' && a <= 'Z') || (a >= 'a' && a <= 'z')
        || a == '(' || a == ')' || a == '[' || a == ']')
        return char(a);
    return 0;
}

// Greek row: first letter of the Latin name of each of the 24 letters, in alphabet order
// (alpha beta gamma delta epsilon zeta eta theta iota kappa lambda mu nu xi omicron pi rho
// sigma tau upsilon phi chi psi omega).
char greek(unsigned char trail)
{
    static const char names[] = "abgdezetiklmnxoprstupkpo";
    if (trail >= 0xA1 && trail <= 0xB8)
        return names[trail - 0xA1];
    if (trail >= 0xC1 && trail <= 0xD8)
        return names[trail - 0xC1];
    return 0;
}

char tableLetter(unsigned char lead, unsigned char trail)
{
    if (lead < 0x81 || lead > 0xFE || trail < 0x40 || trail > 0xFE)
        return 0;
    const char c = kPinyinInitials[lead - 0x81][trail - 0x40];
    return c == ' ' ? 0 : c;
}

} // namespace

QString PinyinInitials(const QString &text)
{
    // Encode character by character so that one GBK lacks (an emoji) is dropped instead of
    // turning into a '?' that would be kept.
    QStringEncoder encoder("GBK");
    QByteArray bytes;
    bytes.reserve(text.size() * 2);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const qsizetype len = (text.at(i).isHighSurrogate() && i + 1 < text.size()) ? 2 : 1;
        const QByteArray one = encoder.encode(QStringView(text).mid(i, len));
        if (encoder.hasError())
            encoder = QStringEncoder("GBK");  // the error state sticks; start afresh
        else
            bytes += one;
        i += len - 1;
    }
    QString out;
    const int n = bytes.size();
    for (int i = 0; i < n; ++i) {
        const unsigned char b = static_cast<unsigned char>(bytes.at(i));
        if (b >= 0x81 && i + 1 < n && static_cast<unsigned char>(bytes.at(i + 1)) >= 0x40) {
            const unsigned char t = static_cast<unsigned char>(bytes.at(i + 1));
            ++i;
            char c = 0;
            if (b == 0xA3)
                c = fullWidth(t);
            else if (b == 0xA2)
                c = t > 0xA0 ? tableLetter(b, t) : 0;
            else if (b == 0xA6)
                c = greek(t);
            else
                c = tableLetter(b, t);
            if (c)
                out += QLatin1Char(c);
        } else if (keptSingleByte(b)) {
            out += QLatin1Char(char(b));
        }
    }
    return out;
}
