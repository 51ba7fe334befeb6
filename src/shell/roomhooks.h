// Windows one room opens for another. The room that owns a window installs its opener at
// start-up (its register function); the caller asks through here and links only the shell, so
// rooms never link each other's windows. Without an installed opener nothing opens and the
// call says so by its result.
#pragma once
#include <QDate>
#include <QSqlRecord>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

class QSqlQueryModel;
class QWidget;

namespace hooks {

// ---- the return-visit dialog of one repair order (owned by the services room)

// Opens the visit dialog of order djh; afterChange runs once a visit was saved or deleted
// (the caller reloads its rows then).
using OrderVisitOpener =
    std::function<void(QWidget *parent, const QString &djh, const std::function<void()> &afterChange)>;

void setOrderVisitOpener(OrderVisitOpener open);
bool hasOrderVisitOpener();
// False when no opener is installed (nothing is opened then).
bool openOrderVisit(QWidget *parent, const QString &djh, const std::function<void()> &afterChange = {});

// ---- lookup dialogs (owned by the repair room)

// The pickers show the rows of the caller's search (handed over with the call) and give the
// chosen row as a record, or nothing when the operator cancelled or chose nothing. The shell
// knows no tables: the caller reads the record into its room's row (customers::CustomerRow,
// inventory::CatalogueMatch).

// The customer picker over rows of a customer search.
using CustomerPicker = std::function<std::optional<QSqlRecord>(QWidget *parent, std::unique_ptr<QSqlQueryModel> rows)>;
void setCustomerPicker(CustomerPicker pick);
std::optional<QSqlRecord> pickCustomer(QWidget *parent, std::unique_ptr<QSqlQueryModel> rows);

// The stocked-product picker over rows of a catalogue search, with typed in its search box;
// startsWith: its "查询" matches the mnemonic at the start instead of anywhere.
using StockedItemPicker = std::function<std::optional<QSqlRecord>(
    QWidget *parent, std::unique_ptr<QSqlQueryModel> rows, const QString &typed, bool startsWith)>;
void setStockedItemPicker(StockedItemPicker pick);
std::optional<QSqlRecord> pickStockedItem(QWidget *parent, std::unique_ptr<QSqlQueryModel> rows, const QString &typed,
                                          bool startsWith = false);

// ---- the picture manager of one vehicle (owned by the repair room)

using PictureManagerOpener = std::function<void(QWidget *parent, const QString &plate)>;
void setPictureManagerOpener(PictureManagerOpener open);
bool hasPictureManagerOpener();
// False when no opener is installed.
bool openPictureManager(QWidget *parent, const QString &plate);

// ---- the list behind a figure of the overview (owned by the room of each list window)

// Which list: the order query (queries room), the receivables still open (accounts room), one
// part's lines on repair orders (stockdocs room), one crew's labour lines (queries room).
enum class DetailList { Orders, OwedOrders, PartLines, CrewLines };
// What the list is opened on: its days, and the part or the crew it is of.
struct DetailRequest {
    DetailList list = DetailList::Orders;
    QDate from, to;
    QString spbh, spmc, xhgg; // PartLines
    QString crew;             // CrewLines
};
// Opens the list window beside the windows open, its conditions filled in and its query run;
// false when it did not open (the operator has no right to it).
using DetailOpener = std::function<bool(const DetailRequest &request)>;
void setDetailOpener(DetailList list, DetailOpener open);
// False when no opener of that list is installed or it did not open.
bool openDetail(const DetailRequest &request);

} // namespace hooks
