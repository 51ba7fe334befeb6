// Customer windows: the customer register and the spreadsheet import.
#pragma once
class TFormmain;
void registerCustomersWindows(TFormmain *frame);
