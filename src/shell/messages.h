// Message texts more than one room shows, so a room need not include another room's header for
// a shared sentence.
#pragma once
#include <QString>

namespace messages {
// A search found nothing.
inline const QString kNoRecord = QStringLiteral("没有查询到您需要的记录！");
} // namespace messages
