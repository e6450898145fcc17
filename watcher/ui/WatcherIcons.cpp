// SPDX-License-Identifier: GPL-3.0-or-later
#include "WatcherIcons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace hf::watcher {
namespace {

// A clock face: green while recording, amber with pause bars while paused, grey and
// struck through while no project is recorded. Drawn, so no image files need to be found.
QPixmap draw(WatcherIcon which, int size) {
    QPixmap pm(size, size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal s = size;
    const QColor fill = which == WatcherIcon::Recording ? QColor(0x2e, 0x9d, 0x4f)
                        : which == WatcherIcon::Paused  ? QColor(0xe0, 0x9b, 0x1a)
                                                        : QColor(0x8a, 0x8f, 0x94);
    p.setPen(QPen(fill.darker(140), s / 16));
    p.setBrush(fill);
    p.drawEllipse(QRectF(s * 0.06, s * 0.06, s * 0.88, s * 0.88));
    p.setPen(QPen(Qt::white, s / 10, Qt::SolidLine, Qt::RoundCap));
    const QPointF c(s / 2, s / 2);
    if (which == WatcherIcon::Paused) {
        p.drawLine(QPointF(s * 0.40, s * 0.32), QPointF(s * 0.40, s * 0.68));
        p.drawLine(QPointF(s * 0.60, s * 0.32), QPointF(s * 0.60, s * 0.68));
    } else {
        p.drawLine(c, QPointF(s / 2, s * 0.24));
        p.drawLine(c, QPointF(s * 0.70, s * 0.60));
    }
    if (which == WatcherIcon::NoProject) {
        p.setPen(QPen(QColor(0xc0, 0x39, 0x2b), s / 9, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(s * 0.2, s * 0.8), QPointF(s * 0.8, s * 0.2));
    }
    return pm;
}

} // namespace

QIcon MakeWatcherIcon(WatcherIcon which) {
    QIcon icon;
    for (int size : {16, 22, 24, 32, 48, 64})
        icon.addPixmap(draw(which, size));
    return icon;
}

} // namespace hf::watcher
