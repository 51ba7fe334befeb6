/*
 * Converts between text and SMS-SUBMIT PDUs in both directions. The character tables are turned
 * once into reverse lookups that septetsOf uses. encodeSubmit normalises the number and picks
 * 7-bit or UCS-2 for the whole text. It then turns each character into its units, splits them into
 * parts and builds one hex TPDU per part, adding a concatenation header when there are several.
 * decodeSubmit walks a PDU the other way, reading back the same tables and the header's reference,
 * total and sequence.
 */
#include "pdu.h"

#include <QHash>

namespace sms {
namespace {

// The GSM 7-bit default alphabet; code 0x1B is the escape to the extension table.
const char16_t kBasic[128] = {
    u'@',  u'£',  u'$',  u'¥',  u'è',  u'é',  u'ù',  u'ì',  u'ò',  u'Ç',  u'\n', u'Ø',  u'ø',  u'\r', u'Å',  u'å',
    u'Δ',  u'_',  u'Φ',  u'Γ',  u'Λ',  u'Ω',  u'Π',  u'Ψ',  u'Σ',  u'Θ',  u'Ξ',  0xFFFF, u'Æ', u'æ',  u'ß',  u'É',
    u' ',  u'!',  u'"',  u'#',  u'¤',  u'%',  u'&',  u'\'', u'(',  u')',  u'*',  u'+',  u',',  u'-',  u'.',  u'/',
    u'0',  u'1',  u'2',  u'3',  u'4',  u'5',  u'6',  u'7',  u'8',  u'9',  u':',  u';',  u'<',  u'=',  u'>',  u'?',
    u'¡',  u'A',  u'B',  u'C',  u'D',  u'E',  u'F',  u'G',  u'H',  u'I',  u'J',  u'K',  u'L',  u'M',  u'N',  u'O',
    u'P',  u'Q',  u'R',  u'S',  u'T',  u'U',  u'V',  u'W',  u'X',  u'Y',  u'Z',  u'Ä',  u'Ö',  u'Ñ',  u'Ü',  u'§',
    u'¿',  u'a',  u'b',  u'c',  u'd',  u'e',  u'f',  u'g',  u'h',  u'i',  u'j',  u'k',  u'l',  u'm',  u'n',  u'o',
    u'p',  u'q',  u'r',  u's',  u't',  u'u',  u'v',  u'w',  u'x',  u'y',  u'z',  u'ä',  u'ö',  u'ñ',  u'ü',  u'à',
};
// Extension table: code after the escape -> character.
const QList<QPair<quint8, char16_t>> kExtension = {
    {0x0A, u'\f'}, {0x14, u'^'}, {0x28, u'{'}, {0x29, u'}'}, {0x2F, u'\\'},
    {0x3C, u'['},  {0x3D, u'~'}, {0x3E, u']'}, {0x40, u'|'}, {0x65, u'€'},
};
constexpr quint8 kEscape = 0x1B;

// Reverse lookups from character to code. They are built only on first use by tables(), as a
// function-local static.
struct Tables {
    QHash<char16_t, quint8> basic;
    QHash<char16_t, quint8> extension;
    Tables()
    {
        for (int i = 0; i < 128; ++i)
            if (kBasic[i] != 0xFFFF)
                basic.insert(kBasic[i], quint8(i));
        for (const auto &[code, ch] : kExtension)
            extension.insert(ch, code);
    }
};
const Tables &tables()
{
    static const Tables t;
    return t;
}

// Septets of a character: one for the basic table, escape + code for the extension; empty when
// the character has no 7-bit code.
QList<quint8> septetsOf(QChar c)
{
    const Tables &t = tables();
    if (auto it = t.basic.constFind(c.unicode()); it != t.basic.constEnd())
        return {*it};
    if (auto it = t.extension.constFind(c.unicode()); it != t.extension.constEnd())
        return {kEscape, *it};
    return {};
}

// Semi-octet (swapped nibble) digits with an F filler for an odd count.
QByteArray semiOctets(const QString &digits)
{
    QByteArray out;
    // Digits go two per octet, the first digit in the low nibble; "12345" gives 0x21 0x43 0xF5.
    for (int i = 0; i < digits.size(); i += 2) {
        const int lo = digits.at(i).digitValue();
        const int hi = i + 1 < digits.size() ? digits.at(i + 1).digitValue() : 0xF;
        out.append(char((hi << 4) | lo));
    }
    return out;
}

// Packs septets after `headerOctets` of user data header: the first septet starts at the next
// septet boundary (fill bits as the standard asks).
QByteArray packSeptets(const QByteArray &header, const QList<quint8> &septets, int *udl)
{
    // The header is padded to whole septets, so the text starts on a septet boundary. A 6-octet
    // header is 48 bits, which becomes 7 septets (49 bits) with one fill bit. With 153 text
    // septets that is 160 septets, or 140 octets.
    const int headerSeptets = (header.size() * 8 + 6) / 7;
    const int totalSeptets = headerSeptets + int(septets.size());
    QByteArray out((totalSeptets * 7 + 7) / 8, '\0');
    // The header fills the first octets as it is; the fill bits and all unset text bits stay zero.
    for (int i = 0; i < header.size(); ++i)
        out[i] = header.at(i);
    for (int k = 0; k < septets.size(); ++k) {
        const int bitPos = (headerSeptets + k) * 7;
        const int v = septets.at(k) & 0x7F;
        for (int b = 0; b < 7; ++b)
            if (v & (1 << b)) {
                const int p = bitPos + b;
                // Bit p of the stream goes to octet p/8 at bit p%8, low bits first. Septet 1
                // without a header therefore starts at bit 7 of octet 0.
                out[p / 8] = char(quint8(out.at(p / 8)) | (1 << (p % 8)));
            }
    }
    *udl = totalSeptets;
    return out;
}

// The total and the sequence (from 1) take one octet each, which is why encodeSubmit refuses more
// than 255 parts.
QByteArray concatHeader(quint8 reference, int total, int sequence)
{
    QByteArray h;
    h.append(char(0x05)); // header length
    h.append(char(0x00)); // concatenated message, 8-bit reference
    h.append(char(0x03));
    h.append(char(reference));
    h.append(char(total));
    h.append(char(sequence));
    return h;
}

// Splits units (septets per character, or UTF-16 units) into parts of at most `capacity`
// without cutting a character.
template <class Unit>
QList<QList<Unit>> split(const QList<QList<Unit>> &chars, int capacity)
{
    // Starts with one empty part, so an empty text still gives one part with no user data.
    QList<QList<Unit>> parts(1);
    for (const QList<Unit> &c : chars) {
        if (parts.last().size() + c.size() > capacity)
            parts.append(QList<Unit>());
        parts.last().append(c);
    }
    return parts;
}

} // namespace

QString normaliseNumber(const QString &number)
{
    QString out;
    // A '+' is kept only as the very first kept character; any later '+' or other character makes
    // the whole number unusable. "(010) 123-456" gives "010123456".
    for (const QChar c : number) {
        if (c == QLatin1Char(' ') || c == QLatin1Char('-') || c == QLatin1Char('(') || c == QLatin1Char(')'))
            continue;
        if (c == QLatin1Char('+') && out.isEmpty()) {
            out.append(c);
            continue;
        }
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return {};
        out.append(c);
    }
    // The '+' does not count as a digit, so "+12" has only 2 digits and is refused.
    const int digits = out.size() - (out.startsWith(QLatin1Char('+')) ? 1 : 0);
    if (digits < 3 || digits > 20)
        return {};
    return out;
}

bool fitsGsm7(const QString &text)
{
    for (const QChar c : text)
        if (septetsOf(c).isEmpty())
            return false;
    return true;
}

QList<SubmitPart> encodeSubmit(const QString &number, const QString &text, quint8 reference)
{
    const QString normal = normaliseNumber(number);
    if (normal.isEmpty())
        return {};
    const bool international = normal.startsWith(QLatin1Char('+'));
    const QString digits = international ? normal.mid(1) : normal;
    // A single character outside the 7-bit alphabet puts the whole text into UCS-2.
    const bool gsm7 = fitsGsm7(text);

    // Each character as its units: septets, or UTF-16 code units as octet pairs.
    QList<QList<quint8>> chars;
    for (int i = 0; i < text.size(); ++i) {
        if (gsm7) {
            chars.append(septetsOf(text.at(i)));
            continue;
        }
        QList<quint8> units;
        // A surrogate pair stays one character of 4 octets; a high surrogate at the very end goes
        // alone as 2.
        const int n = (text.at(i).isHighSurrogate() && i + 1 < text.size()) ? 2 : 1;
        for (int k = 0; k < n; ++k) {
            const char16_t u = text.at(i + k).unicode();
            units << quint8(u >> 8) << quint8(u & 0xFF);
        }
        i += n - 1;
        chars.append(units);
    }
    // Capacity of one message: 160 septets or 140 octets; with the 6-octet header 153 / 134.
    const int single = gsm7 ? 160 : 140;
    const int multi = gsm7 ? 153 : 134;
    int total = 0;
    for (const auto &c : chars)
        total += int(c.size());
    // A text that fits one message gets the single capacity. Otherwise every part gets the smaller
    // one: 161 septets split into 153 and 8. Extension characters count two septets.
    const QList<QList<quint8>> parts = split(chars, total <= single ? single : multi);
    if (parts.size() > 255)
        return {};

    QList<SubmitPart> out;
    for (int p = 0; p < parts.size(); ++p) {
        const bool concatenated = parts.size() > 1;
        const QByteArray header = concatenated ? concatHeader(reference, int(parts.size()), p + 1) : QByteArray();
        QByteArray tpdu;
        tpdu.append(char(concatenated ? 0x51 : 0x11)); // SMS-SUBMIT, relative validity, UDHI
        tpdu.append(char(0x00));                       // message reference set by the modem
        // The address length is the number of digits, not of octets.
        tpdu.append(char(digits.size()));
        tpdu.append(char(international ? 0x91 : 0x81));
        tpdu.append(semiOctets(digits));
        tpdu.append(char(0x00));                 // protocol identifier
        tpdu.append(char(gsm7 ? 0x00 : 0x08));   // data coding
        tpdu.append(char(0xAA));                 // validity 4 days
        QByteArray ud;
        int udl = 0;
        if (gsm7) {
            ud = packSeptets(header, parts.at(p), &udl);
        } else {
            ud = header;
            for (quint8 b : parts.at(p))
                ud.append(char(b));
            // For UCS-2 the length counts octets, the header included.
            udl = int(ud.size());
        }
        tpdu.append(char(udl));
        tpdu.append(ud);
        // The leading "00" is the empty service centre field; it is not counted in length, which
        // AT+CMGS expects.
        out.append({(QByteArray("00") + tpdu.toHex()).toUpper(), int(tpdu.size())});
    }
    return out;
}

DecodedSubmit decodeSubmit(const QByteArray &hex)
{
    DecodedSubmit d;
    const QByteArray raw = QByteArray::fromHex(hex);
    // fromHex skips characters that are not hex, so the round trip rejects such input and odd
    // lengths; the comparison ignores case.
    if (raw.toHex().toUpper() != hex.toUpper() || raw.isEmpty())
        return d;
    int pos = 0;
    auto need = [&](int n) { return pos + n <= raw.size(); };
    auto octet = [&]() { return quint8(raw.at(pos++)); };
    // The first octet is the length of the service centre field, which is skipped whole.
    const int sca = octet();
    if (!need(sca))
        return d;
    pos += sca;
    if (!need(3))
        return d;
    const quint8 first = octet();
    if ((first & 0x03) != 0x01)
        return d; // not an SMS-SUBMIT
    octet(); // message reference
    const int ndigits = octet();
    // ndigits digits take (ndigits+1)/2 octets after the type-of-address octet.
    if (!need(1 + (ndigits + 1) / 2))
        return d;
    const quint8 toa = octet();
    QString digits;
    for (int i = 0; i < (ndigits + 1) / 2; ++i) {
        const quint8 b = octet();
        digits.append(QChar(u'0' + (b & 0x0F)));
        // The F filler nibble is not appended, and truncate drops anything beyond ndigits.
        if ((b >> 4) != 0xF)
            digits.append(QChar(u'0' + (b >> 4)));
    }
    digits.truncate(ndigits);
    // encodeSubmit's 0x91 has 0x10 in these bits and its 0x81 has 0, so only the former gets a
    // '+'.
    d.number = ((toa & 0x70) == 0x10 ? QStringLiteral("+") : QString()) + digits;
    if (!need(2))
        return d;
    octet(); // protocol identifier
    const quint8 dcs = octet();
    const int vpf = (first >> 3) & 0x03;
    // The validity format comes from bits 3–4 of the first octet. A value of 2 means one octet, 0
    // means none, and the others mean 7. encodeSubmit's 0x11 and 0x51 both give 2.
    pos += vpf == 2 ? 1 : (vpf == 0 ? 0 : 7);
    if (!need(1))
        return d;
    const int udl = octet();
    const QByteArray ud = raw.mid(pos);
    const bool udhi = first & 0x40;
    int headerOctets = 0;
    if (udhi) {
        if (ud.isEmpty())
            return d;
        // The header's first octet is its own length, so the header spans that many octets plus
        // one.
        headerOctets = 1 + quint8(ud.at(0));
        if (headerOctets > ud.size())
            return d;
        // Walks each element of the header and skips unknown ones. The 8-bit (0x00) and 16-bit
        // (0x08) concatenation forms both fill reference, total and sequence; a later one
        // overrides an earlier one.
        for (int i = 1; i + 1 < headerOctets;) {
            const quint8 iei = quint8(ud.at(i));
            const int len = quint8(ud.at(i + 1));
            if (i + 2 + len > headerOctets)
                return d;
            if (iei == 0x00 && len == 3) {
                d.reference = quint8(ud.at(i + 2));
                d.total = quint8(ud.at(i + 3));
                d.sequence = quint8(ud.at(i + 4));
            } else if (iei == 0x08 && len == 4) {
                d.reference = (quint8(ud.at(i + 2)) << 8) | quint8(ud.at(i + 3));
                d.total = quint8(ud.at(i + 4));
                d.sequence = quint8(ud.at(i + 5));
            }
            i += 2 + len;
        }
    }
    if ((dcs & 0x0C) == 0x08) {
        d.coding = Coding::Ucs2;
        // The length counts octets with the header, so the text after it must be whole UTF-16
        // units.
        if (udl > ud.size() || (udl - headerOctets) % 2 != 0)
            return d;
        for (int i = headerOctets; i + 1 < udl; i += 2)
            d.text.append(QChar(char16_t((quint8(ud.at(i)) << 8) | quint8(ud.at(i + 1)))));
    } else if ((dcs & 0x0C) == 0x00) {
        d.coding = Coding::Gsm7;
        // The septet count must fit in the octets actually present.
        if ((udl * 7 + 7) / 8 > ud.size())
            return d;
        // Same boundary as packSeptets, so the header's septets and fill bits are skipped.
        const int headerSeptets = (headerOctets * 8 + 6) / 7;
        bool escaped = false;
        for (int k = headerSeptets; k < udl; ++k) {
            int v = 0;
            for (int b = 0; b < 7; ++b) {
                const int p = k * 7 + b;
                if (quint8(ud.at(p / 8)) & (1 << (p % 8)))
                    v |= 1 << b;
            }
            // A code after the escape that is not in the extension table adds nothing.
            if (escaped) {
                escaped = false;
                for (const auto &[code, ch] : kExtension)
                    if (code == v)
                        d.text.append(QChar(ch));
            } else if (v == kEscape) {
                escaped = true;
            } else {
                d.text.append(QChar(kBasic[v]));
            }
        }
    } else {
        // ok stays false, so callers ignore the coding and text.
        return d; // 8-bit data is not text
    }
    d.ok = true;
    return d;
}

} // namespace sms
