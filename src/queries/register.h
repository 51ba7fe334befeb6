#pragma once

class TFormmain;

// The repair query windows on their menu entries and navigation buttons.
void registerQueriesWindows(TFormmain *frame);
