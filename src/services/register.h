// The vehicle-services windows in the frame: insurance, inspection, expiry reminders, visits.
#pragma once

class TFormmain;

void registerServicesWindows(TFormmain *frame);
