/*
 * Keeps one process-wide callable per hook, set once and called by windows that must not depend on
 * each other. Each hook's callable lives in a function-local static chosen by its type through
 * slot<F>(), and setting one replaces the previous. Openers report false when none is installed;
 * pickers also log a warning and return nothing. Detail openers are kept per DetailList value in a
 * hash.
 */
#include "roomhooks.h"

#include <QHash>
#include <QSqlQueryModel>
#include <QtGlobal>

namespace hooks {
namespace {
// Starts empty on first use; keyed by type alone, so two hooks of the same type would share it.
template <class F> F &slot()
{
    static F f;
    return f;
}
} // namespace

void setOrderVisitOpener(OrderVisitOpener open)
{
    slot<OrderVisitOpener>() = std::move(open);
}

bool hasOrderVisitOpener()
{
    return bool(slot<OrderVisitOpener>());
}

bool openOrderVisit(QWidget *parent, const QString &djh, const std::function<void()> &afterChange)
{
    const auto &open = slot<OrderVisitOpener>();
    if (!open)
        return false;
    open(parent, djh, afterChange);
    return true;
}

void setCustomerPicker(CustomerPicker pick)
{
    slot<CustomerPicker>() = std::move(pick);
}

std::optional<QSqlRecord> pickCustomer(QWidget *parent, std::unique_ptr<QSqlQueryModel> rows)
{
    const auto &pick = slot<CustomerPicker>();
    if (!pick) {
        // The rows handed over are destroyed when this returns.
        qWarning("no customer picker installed");
        return std::nullopt;
    }
    return pick(parent, std::move(rows));
}

void setStockedItemPicker(StockedItemPicker pick)
{
    slot<StockedItemPicker>() = std::move(pick);
}

std::optional<QSqlRecord> pickStockedItem(QWidget *parent, std::unique_ptr<QSqlQueryModel> rows, const QString &typed,
                                          bool startsWith)
{
    const auto &pick = slot<StockedItemPicker>();
    if (!pick) {
        qWarning("no stocked-item picker installed");
        return std::nullopt;
    }
    return pick(parent, std::move(rows), typed, startsWith);
}

void setPictureManagerOpener(PictureManagerOpener open)
{
    slot<PictureManagerOpener>() = std::move(open);
}

bool hasPictureManagerOpener()
{
    return bool(slot<PictureManagerOpener>());
}

bool openPictureManager(QWidget *parent, const QString &plate)
{
    const auto &open = slot<PictureManagerOpener>();
    if (!open)
        return false;
    open(parent, plate);
    return true;
}

namespace {
QHash<int, DetailOpener> &detailOpeners()
{
    static QHash<int, DetailOpener> openers;
    return openers;
}
} // namespace

void setDetailOpener(DetailList list, DetailOpener open)
{
    // A second opener for the same list replaces the first.
    detailOpeners().insert(int(list), std::move(open));
}

bool openDetail(const DetailRequest &request)
{
    // A list without an opener yields an empty callable, so the result is false.
    const DetailOpener open = detailOpeners().value(int(request.list));
    return open && open(request);
}

} // namespace hooks
