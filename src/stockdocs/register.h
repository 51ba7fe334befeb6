// Registers the goods-in and warehouse issue windows with the frame.
#pragma once

class TFormmain;
void registerStockdocsWindows(TFormmain *frame);
