#pragma once

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QString>

// Reads a workbook with a reader other than ours (Python's openpyxl, installed by the setup
// script): the first sheet's right-to-left flag, its cells as JSON values (dates as ISO texts),
// the bold flag of each cell of the first row, the number format of each cell of the second row
// and the column widths. Empty on failure, with the reader's error in *error.
inline QJsonObject readXlsx(const QString& path, QString* error)
{
    static const char* script = R"(
import json, sys, datetime, openpyxl
wb = openpyxl.load_workbook(sys.argv[1])
ws = wb.worksheets[0]
def val(v):
    if isinstance(v, (datetime.datetime, datetime.date)):
        return v.isoformat()
    return v
rows = [[val(c.value) for c in r] for r in ws.iter_rows()]
bold = [bool(c.font and c.font.b) for c in ws[1]] if ws.max_row >= 1 else []
fmts = [c.number_format for c in ws[2]] if ws.max_row >= 2 else []
widths = {k: v.width for k, v in ws.column_dimensions.items()}
print(json.dumps({"rtl": bool(ws.sheet_view.rightToLeft), "rows": rows, "bold": bold, "formats": fmts, "widths": widths}))
)";
    // Debian's interpreter, which has the setup script's package, even where another python3 comes
    // first in PATH.
    const QString interpreter = QFile::exists(QStringLiteral("/usr/bin/python3")) ? QStringLiteral("/usr/bin/python3")
                                                                                  : QStringLiteral("python3");
    QProcess python;
    python.start(interpreter, { QStringLiteral("-c"), QString::fromUtf8(script), path });
    if (!python.waitForFinished(120000) || python.exitCode() != 0) {
        if (error)
            *error = QString::fromUtf8(python.readAllStandardError());
        return {};
    }
    return QJsonDocument::fromJson(python.readAllStandardOutput()).object();
}
