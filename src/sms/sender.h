// The one operation the windows need from an SMS device.
#pragma once
#include <QString>

class SmsSender {
public:
    virtual ~SmsSender() = default;
    // Sends `text` to the mobile number `mobile`. Returns exactly 1 when the device accepted the
    // whole message (every part); any other value means it was not sent. Never waits without a
    // time limit.
    virtual int send(const QString &mobile, const QString &text) = 0;
};
