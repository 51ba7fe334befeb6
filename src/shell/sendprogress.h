// The progress box a window shows while a batch of text messages goes out: modal over the
// program but not blocking it, never closing or resetting by itself, and its "取消" asks the
// sender to stop after the message under way (the box says so).
#pragma once
#include <functional>

class QObject;
class QProgressDialog;
class QWidget;

// Shown at once with `count` steps (objectName "sendProgress"). `cancel` runs on "取消" for as
// long as `sender` lives. The window deletes the box when the sending has finished.
QProgressDialog *ShowSendProgress(QWidget *parent, int count, QObject *sender, std::function<void()> cancel);
