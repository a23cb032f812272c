/*
 * Looks up parts of a report design by name, puts the logo into its picture and lists the copy
 * marks a receipt request has chosen. The lookups compare names without regard to case and hand
 * out pointers to what the design holds, so these are good only as long as the design keeps those
 * parts. UpdateLogoPath finds its picture through FindReportObjectByName and remembers, for the
 * life of the process, which logo files were refused. receiptMarks works from the request and the
 * catalog alone and touches no design.
 */
#include "reports/engine/reportlookups.h"

#include "config/clsappconf.h"
#include "core/fileerror.h"
#include "core/helpers.h"
#include "core/texts.h"
#include "core/vberror.h"
#include "platform/report/reportdesign.h"
#include "reports/engine/clsreportparams.h"

#include <QBuffer>
#include <QFileInfo>
#include <QHash>
#include <QImage>
#include <QImageReader>

namespace mdlReportFunctionality {

ReportItem FindReportObjectByName(rpt::ReportDesign* report, const QString& name, bool sectionWanted, bool areaWanted)
{
    ReportItem found;
    try {
        if (!report)
            return found;
        // Sections are compared with the name as given and objects with the trimmed one: " Logo "
        // finds an object called Logo but not a section of that name.
        const QString asked = name.toUpper();
        const QString askedTrimmed = name.trimmed().toUpper();
        for (const auto& area : report->areas()) {
            for (const auto& section : area->sections()) {
                // A section is tested before its own objects, yet an object in an earlier section
                // still wins over a later section. When both flags are set the section is
                // returned, not the area.
                if (section->name().toUpper() == asked && (sectionWanted || areaWanted)) {
                    if (sectionWanted)
                        found.section = section.get();
                    else
                        found.area = area.get();
                    return found;
                }
                for (const auto& object : section->objects()) {
                    if (object->name().toUpper() == askedTrimmed) {
                        found.object = object.get();
                        return found;
                    }
                }
            }
        }
    } catch (const std::exception& e) {
        throw withContext(QStringLiteral("mdlReportFunctionality :: FindReportObjectByName: "), e);
    }
    return found;
}

const rpt::DatabaseField* opFindReportField(
    rpt::ReportDesign* report, const QString& tableName, const QString& fieldName)
{
    if (!report)
        return nullptr;
    // A field's name in the design carries its table and the braces, so Family of Members is
    // sought as {MEMBERS.FAMILY}.
    const QString wanted = (QStringLiteral("{") + tableName + u'.' + fieldName + u'}').trimmed().toUpper();
    const QString table = tableName.trimmed().toUpper();
    for (const auto& t : report->tables()) {
        if (t->name().toUpper() != table)
            continue;
        for (const rpt::DatabaseField& f : t->fields()) {
            if (f.name.toUpper() == wanted)
                return &f;
        }
        return nullptr; // the first table of that name decides
    }
    return nullptr;
}

bool ReportFormulaExists(const QString& formulaName, const rpt::ReportDesign* report)
{
    return report && report->formula(formulaName) != nullptr;
}

void UpdateLogoPath(rpt::ReportDesign& report, const QString& suffix, const QString& logoPath)
{
    try {
        if (logoPath.trimmed().isEmpty())
            return;
        // With both flags false no section can match, so a section of the same name cannot hide
        // the picture.
        ReportItem item = FindReportObjectByName(&report, QStringLiteral("LogoPict") + suffix, false, false);
        if (!item.object)
            return;
        // Read through the one reader: a pipe or a device in the logo's place, or a file larger than a
        // picture may be, throws its FileError, once (every report lays its logo out again) until the
        // logo can be read again or is refused for another reason; a missing logo is left out.
        static QHash<QString, FileError::Cause> refused;
        std::optional<QByteArray> bytes;
        try {
            bytes = readWholeFile(logoPath, platform::win::FileKind::Picture);
            refused.remove(logoPath);
        } catch (const FileError& e) {
            // The same cause as last time ends quietly and leaves the design's picture as it is. A
            // different cause replaces the remembered one and is thrown, and a successful read
            // above forgets the file, so a later refusal is told again.
            if (const auto before = refused.constFind(logoPath); before != refused.constEnd() && *before == e.cause())
                return;
            refused.insert(logoPath, e.cause());
            throw;
        }
        if (!bytes)
            return;
        rpt::ReportObject& picture = *item.object;
        const int left = picture.Left, top = picture.Top, width = picture.Width, height = picture.Height;
        QBuffer buffer(&*bytes);
        // The buffer has no file name to show the format, so the logo's suffix is passed along.
        QImageReader reader(&buffer, QFileInfo(logoPath).suffix().toLatin1());
        const QImage image = reader.read();
        // Bytes that do not decode leave both the picture and its path as the design had them.
        if (!image.isNull()) {
            picture.picture = image;
            picture.picturePath = logoPath;
        }
        picture.Left = left;
        picture.Top = top;
        picture.Width = width;
        picture.Height = height;
    } catch (const FileError&) {
        throw; // names the file and its cause, for the user's own words
    } catch (const std::exception& e) {
        throw withContext(QStringLiteral("mdlReportFunctionality :: UpdateLogoPath: "), e);
    }
}

std::vector<ReceiptMark> receiptMarks(const clsReportParams& request)
{
    std::vector<ReceiptMark> marks;
    const ReportType type = request.CurrentReportType();
    const ReportColumns& catalog = reportcatalog::reportColumns(type);
    const QList<QVariant>& keys = request.SelColumns().Keys();
    for (qsizetype i = 0; i < keys.size(); ++i) {
        bool isNumber = false;
        const int key = keys[i].toString().trimmed().toInt(&isNumber);
        // A key that is no number converts to 0, which is itself a catalog column, so isNumber has
        // to decide before the lookup.
        const ReportColumnDef* def = isNumber ? catalog.find(key) : nullptr;
        const reportcatalog::ReceiptHalf half = reportcatalog::receiptMarkHalf(type, key);
        if (!def || half == reportcatalog::ReceiptHalf::None)
            continue;
        const QString caption = mdlParashot::GetResString(def->lCaptionID);
        // The number is the key's place among all the chosen columns, skipped ones included. For
        // the keys 5, 0, 3, 1, with 0 and 1 as the marks, n is 2 and 4. One title holds the
        // caption and the other stays empty.
        marks.push_back({ int(i + 1), half == reportcatalog::ReceiptHalf::Original ? caption : QString(),
            half == reportcatalog::ReceiptHalf::Copy ? caption : QString() });
    }
    return marks;
}

} // namespace mdlReportFunctionality
