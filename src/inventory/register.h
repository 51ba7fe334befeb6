// Inventory windows: catalogue, stock query, suppliers.
#pragma once
class TFormmain;
void registerInventoryWindows(TFormmain *frame);
