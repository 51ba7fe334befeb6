// The one way a window runs database work: the operation's DbError is shown to the operator
// as an error box (a Refusal as a plain message) and the window goes on with what it had.
#pragma once
#include <functional>

// Runs body; true when it finished, false when it threw DbError (the message was shown).
bool guarded(const std::function<void()> &body);
