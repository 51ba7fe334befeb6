// SMS-SUBMIT PDUs (GSM 03.40 / 3GPP TS 23.040) for AT+CMGS in PDU mode: the service centre
// field is left empty ("00", the SIM's own centre), relative validity 4 days. Text in the GSM
// 7-bit default alphabet (with its extension table) goes as 7-bit, anything else as UCS-2.
// A text too long for one message is split into concatenated parts with a user data header
// (8-bit reference); a part never ends inside a 7-bit escape pair or a UTF-16 surrogate pair.
#pragma once
#include <QByteArray>
#include <QList>
#include <QString>

namespace sms {

enum class Coding { Gsm7, Ucs2 };

struct SubmitPart {
    QByteArray hex; // the whole PDU, upper-case hex
    int length = 0; // octets after the service centre field: the number AT+CMGS wants
};

// The number as it goes into the PDU: blanks, '-' and brackets dropped; an optional leading
// '+' (international) then 3 to 20 digits. Empty when the text is not a usable number.
QString normaliseNumber(const QString &number);

// True when every character has a code in the GSM 7-bit default alphabet or its extension.
bool fitsGsm7(const QString &text);

// The PDUs of one message; empty when the number is not usable or the text needs more than
// 255 parts. `reference` ties the parts of one message together.
QList<SubmitPart> encodeSubmit(const QString &number, const QString &text, quint8 reference = 0);

struct DecodedSubmit {
    bool ok = false;
    QString number; // with '+' for an international number
    QString text;   // this part's text
    Coding coding = Coding::Gsm7;
    int reference = -1; // concatenation header, -1 without one
    int total = 1;
    int sequence = 1;
};

// Reads an SMS-SUBMIT PDU as written by encodeSubmit or another sender; ok false when it is
// not one.
DecodedSubmit decodeSubmit(const QByteArray &hex);

} // namespace sms
