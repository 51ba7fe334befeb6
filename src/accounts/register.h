// Money-owed windows: receivables and payables.
#pragma once
class TFormmain;
void registerAccountsWindows(TFormmain *frame);
