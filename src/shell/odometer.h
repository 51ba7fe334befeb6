// Odometer readings (公里数, the order column xxlc): whole kilometres, stored as their digits.
// A reading typed into an order is checked strictly; the free texts older versions stored are
// read for their digits once, when the database is upgraded.
#pragma once
#include <QString>

namespace odometer {

// The largest reading taken: no car's odometer shows eight digits.
inline constexpr qint64 kMaxKm = 9999999;

// A typed reading: empty (no reading, *km = -1) or whole kilometres, ASCII or full-width digits
// with blanks around. Anything else is refused with the field named in *error: letters,
// a minus sign, decimals, separators, more than kMaxKm.
bool parseTyped(const QString &field, const QString &text, qint64 *km, QString *error);

// The reading of a stored text: the digits of a whole number, or -1 (empty or not one).
qint64 stored(const QString &text);

// What the upgrade makes of a text an older version stored.
enum class Old {
    Empty,     // nothing typed: stays empty
    Reading,   // read: *km holds it ("120000km", "12万", "12.5万", "12w", "12,000公里")
    Unreadable // stays as typed and is listed: approximations ("约5万", "5万左右", "5万多"),
               // ranges, words, decimals without 万
};
Old readOld(const QString &text, qint64 *km);

} // namespace odometer
