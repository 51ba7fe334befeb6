// The return-visit dialog of one repair order, reached through a hook: the room that owns the
// visits installs the opener at start-up, the order query calls it without knowing that room.
#pragma once
#include <QString>
#include <functional>

class QWidget;

namespace visits {

// Opens the visit dialog of order djh; afterChange runs once a visit was saved or deleted
// (the caller reloads its rows then).
using OrderVisitOpener =
    std::function<void(QWidget *parent, const QString &djh, const std::function<void()> &afterChange)>;

void setOrderVisitOpener(OrderVisitOpener open);
bool hasOrderVisitOpener();
// False when no opener is installed (nothing is opened then).
bool openOrderVisit(QWidget *parent, const QString &djh, const std::function<void()> &afterChange = {});

} // namespace visits
