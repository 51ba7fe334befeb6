// Draws prepared pages on any paint device (printer, PDF writer, image) at the device's own
// resolution; positions come from the page model in mm, so every device shows the same layout.
#pragma once
#include "report/reportprepare.h"

#include <QImage>
#include <QString>

class QPainter;
class QPagedPaintDevice;

namespace rpt {

// Paints one page with its top left at the painter's origin; dpi is the device resolution.
void paintPage(QPainter *painter, const Page &page, double dpi);
// Page layout for a printer or PDF writer: the page's paper size, orientation and no device
// margins (the template's margins are already part of the positions).
void setupDevice(QPagedPaintDevice *device, const PageSpec &spec);
// Paints every page (pages 'from'..'to', 1-based; 0 for all) on a paged device.
bool paintAll(QPagedPaintDevice *device, const Prepared &prep, int from = 0, int to = 0);
bool exportPdf(const Prepared &prep, const QString &file, QString *error = nullptr);
QImage renderPage(const Page &page, double dpi, bool whiteBackground = true);
// One PNG per page: file itself for a one-page report, else name_1.png, name_2.png ...
bool exportPng(const Prepared &prep, const QString &file, double dpi = 150, QString *error = nullptr);

} // namespace rpt
