// Message texts more than one room shows, so a room need not include another room's header for
// a shared sentence.
#pragma once
#include <QString>

namespace messages {
// A search found nothing.
inline const QString kNoRecord = QStringLiteral("没有查询到您需要的记录！");
// A server connection was opened again: the lines this PC typed and had not saved went with the
// broken one (they live in the connection's own tables), and the write asked for did not run.
inline const QString kTypedLinesLost =
    QStringLiteral("与数据库服务器的连接中断过，现已重新连接。这台电脑上录入而尚未保存的明细行随中断的连接丢失了，"
                   "请检查后重新录入，再执行这次操作。这次操作没有执行，没有写入任何数据。");
} // namespace messages
