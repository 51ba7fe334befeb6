// Money owed: receivables of repair orders and payables of goods-in documents. One ledger
// serves both sides; a side names its header table (the document with its paid and owed
// amounts) and its entry table (one row per receipt or payment).
#pragma once
#include <QDate>
#include <QString>
#include <QStringList>

#include <memory>

class QSqlQueryModel;
class Tdbhouse;

namespace accounts {

struct Ledger {
    QString header;      // documents owed on: wx_khwxb | y_rkhzb
    QString party;       // name column of the header: khmc | gysmc
    QString phone;       // telephone column of the header: khdh | lxdh
    QString paid;        // amount paid so far: fkje | yfkje
    QString owed;        // amount still owed: qkje | wfkje
    QString entries;     // receipts | payments: x_hkb | y_hkb
    QString link;        // entry column holding the document number: qkdh | djh
    QString manual;      // entry column of the typed number: sddh | sgdh
    QString entryColumns; // entry columns in the order the grid shows them
    QString entryOrder;  // order of a document's entries
    QString kind;        // bz of every entry: 应收款 | 应付款
    QString amountField; // the amount as the dialog names it
    QString (*number)(Tdbhouse *, const QString &userid, const QDate &today); // YS | YF
};

const Ledger &receivables();
const Ledger &payables();

// What the receipt or payment dialog holds, as typed.
struct EntryInput {
    QString djh;     // document number
    QString party;   // customer or supplier
    QString phone;
    QString zddh;    // automatic number shown; a fresh one is taken when empty
    QString manual;  // typed number, may be empty
    QString summary; // may be empty
    QString amount;
    QString date;
};

struct Balance {
    double paid = 0;
    double owed = 0;
};

// Summary of batch entries.
inline const QString kBatchSummary = QStringLiteral("批量还款");

// Records one receipt or payment: checks the input (empty document number, party or amount,
// a non-numeric amount, an amount that is 0.00 to the cent, a date that is no date: DbError
// with the operator's message, nothing written), then in one transaction inserts the entry, moves the header's paid and owed
// amounts by the amount from their stored values (a stale screen never writes old totals) and
// keeps a new summary text once. Amounts are stored to the cent. Returns the entry's number:
// the one shown, or a fresh one when it is empty or was taken meanwhile.
// A document number without a header is refused.
// czy: the operator's name, as every record an operator creates carries it.
QString addEntry(Tdbhouse *house, const Ledger &side, const EntryInput &in, const QString &czy,
                 const QString &userid);
// Deletes the entry with this automatic number and moves its document's amounts back, in one
// transaction. Refused when there is no such entry.
void deleteEntry(Tdbhouse *house, const Ledger &side, const QString &zddh);
// Settles every document of `listed` whose tick is set and which still owes something (to the
// cent): one entry of the owed amount each (summary kBatchSummary, dated today, czy the
// operator's name), paid += owed, owed = 0, the tick cleared. One transaction: all or nothing. Returns the number
// of documents settled.
int settleTicked(Tdbhouse *house, const Ledger &side, const QStringList &listed, const QString &czy,
                 const QString &userid, const QDate &today = QDate::currentDate());
// The tick of one header row, written at once.
void setTick(Tdbhouse *house, const Ledger &side, qint64 iid, bool ticked);
// The stored amounts of a document (zero when there is none).
Balance balanceOf(Tdbhouse *house, const Ledger &side, const QString &djh);

// The entries of a document, for a grid the caller owns.
std::unique_ptr<QSqlQueryModel> openEntries(Tdbhouse &house, const Ledger &side, const QString &djh);

// Summary texts starting with text, ordered, for the caller.
std::unique_ptr<QSqlQueryModel> lookupSummaries(Tdbhouse &house, const QString &text);
void deleteSummary(Tdbhouse *house, qint64 iid);

// State choice of the searches.
enum class Settled { All, Cleared, Open };

struct Search {
    QString party;  // name starts with
    QString number; // receivables: exact; payables: starts with
    QString from;   // typed dates
    QString to;
    Settled state = Settled::All;
};

// The receivables the search finds, for a grid the caller owns. Both dates must be dates
// (DbError naming the field). With clearTicks the ticks of the orders in the date range are
// cleared first.
std::unique_ptr<QSqlQueryModel> searchReceivables(Tdbhouse &house, const Search &s, bool clearTicks);
// Labour lines and parts lines of a repair order.
struct OrderLines {
    std::unique_ptr<QSqlQueryModel> labour;
    std::unique_ptr<QSqlQueryModel> parts;
};
OrderLines openOrderLines(Tdbhouse &house, const QString &djh);
// Customers owing something (khmc, wfkje), ordered by name, with the total owed.
struct OwedList {
    std::unique_ptr<QSqlQueryModel> model;
    double total = 0;
};
OwedList openOwedByCustomer(Tdbhouse &house, const QString &name);

struct PayableTotals {
    std::unique_ptr<QSqlQueryModel> model;
    int rows = 0;
    double zsl = 0, zje = 0, yfkje = 0, wfkje = 0;
};
// The goods-in documents the payables search finds, with their count and the four totals of
// the same rows. Dates may be empty; a typed one must be a date. Ticks are kept.
PayableTotals searchPayables(Tdbhouse &house, const Search &s);
// Goods-in lines of a document.
std::unique_ptr<QSqlQueryModel> openGoodsInLines(Tdbhouse &house, const QString &djh);

} // namespace accounts
