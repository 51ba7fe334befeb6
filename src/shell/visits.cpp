/*
 * Holds one process-wide visit opener that the owning room installs; openOrderVisit calls it when
 * set.
 */
#include "visits.h"

namespace visits {
namespace {
OrderVisitOpener &opener()
{
    // Empty until setOrderVisitOpener runs, so calls before then open nothing and return false.
    static OrderVisitOpener o;
    return o;
}
} // namespace

void setOrderVisitOpener(OrderVisitOpener open)
{
    opener() = std::move(open);
}

bool hasOrderVisitOpener()
{
    return bool(opener());
}

bool openOrderVisit(QWidget *parent, const QString &djh, const std::function<void()> &afterChange)
{
    if (!opener())
        return false;
    opener()(parent, djh, afterChange);
    return true;
}

} // namespace visits
