#pragma once

// The baselines' side of a printed report: the items of laid-out pages drawn with one plain
// QPainter call each, as a program without a report runtime would draw them. Header only.

#include "platform/report/reportengine.h"

#include <QFont>
#include <QPainter>
#include <QPdfWriter>
#include <QTextOption>

namespace bench {

inline QFont rawFontOf(const rpt::FontSpec& spec)
{
    QFont font(spec.name);
    font.setPointSizeF(spec.size);
    font.setBold(spec.bold);
    font.setItalic(spec.italic);
    font.setUnderline(spec.underline);
    return font;
}

// Draws one page's items on a painter of a device set to 1,440 units to the inch (twips), so that
// the rectangles need no conversion.
inline void drawRawPage(QPainter& painter, const rpt::LaidOutPage& page)
{
    for (const rpt::DrawItem& item : page.items) {
        switch (item.type) {
        case rpt::DrawItem::Text: {
            painter.setFont(rawFontOf(item.font));
            painter.setPen(item.color);
            QTextOption option(item.align == rpt::AlignRight ? Qt::AlignRight | Qt::AlignVCenter
                    : item.align == rpt::AlignCenter         ? Qt::AlignHCenter | Qt::AlignVCenter
                                                             : Qt::AlignLeft | Qt::AlignVCenter);
            option.setTextDirection(item.rtl ? Qt::RightToLeft : Qt::LeftToRight);
            option.setWrapMode(QTextOption::NoWrap);
            painter.save();
            painter.setClipRect(item.rect);
            painter.drawText(QRectF(item.rect), item.text, option);
            painter.restore();
            break;
        }
        case rpt::DrawItem::Line:
            painter.setPen(QPen(item.color, item.lineThickness));
            painter.drawLine(item.rect.topLeft(), item.rect.topRight());
            break;
        case rpt::DrawItem::Box:
            painter.setPen(QPen(item.color, item.lineThickness));
            painter.setBrush(item.back);
            painter.drawRect(item.rect);
            break;
        case rpt::DrawItem::Picture:
            painter.drawImage(QRectF(item.rect), item.image);
            break;
        }
    }
}

// Every page into a PDF writer of the report's paper without margins.
inline void drawRawPdf(const std::vector<rpt::LaidOutPage>& pages, int pageWidth, int pageHeight, QPdfWriter& writer)
{
    writer.setResolution(rpt::kPrintResolution);
    writer.setPageSize(QPageSize(QSizeF(pageWidth / 1440.0, pageHeight / 1440.0), QPageSize::Inch));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    QPainter painter(&writer);
    for (size_t p = 0; p < pages.size(); ++p) {
        if (p)
            writer.newPage();
        drawRawPage(painter, pages[p]);
    }
    painter.end();
}

} // namespace bench
