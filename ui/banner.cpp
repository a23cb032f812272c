/*
 * Paints the gradient and the title straight through the caller's painter. The title leaves its
 * bold font and blue pen set there, so a caller that draws on afterwards must set its own or wrap
 * the call in save and restore.
 */
#include "banner.h"

#include "core/texts.h"

#include <QColor>
#include <QFont>
#include <QLinearGradient>
#include <QPainter>

namespace mdlGUI {

void paintBannerBackground(QPainter& p, const QRect& area, const QPointF& start, const QPointF& end)
{
    // Points of area beyond start or end take the nearer end colour, the default spread of a
    // QLinearGradient.
    QLinearGradient gradient(start, end);
    gradient.setColorAt(0, QColor(236, 244, 255));
    gradient.setColorAt(1, QColor(94, 191, 238));
    p.fillRect(area, gradient);
}

void paintBannerTitle(QPainter& p, const QRectF& box, Qt::Alignment alignment, int pointSize)
{
    QFont font = p.font();
    font.setPointSize(pointSize);
    font.setBold(true);
    p.setFont(font);
    p.setPen(QColor(25, 70, 140));
    QString title = mdlParashot::GetResString(11);
    if (title.isEmpty())
        title = QStringLiteral("TheTamrel");
    p.drawText(box, int(alignment), title);
}

} // namespace mdlGUI
